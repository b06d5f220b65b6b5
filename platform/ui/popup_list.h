// A button showing the chosen item of a list; clicking it opens the items as buttons above the rest
// of its UI root (below the button, or above it when there is no room), and choosing one selects it.
// A click anywhere else closes the list.
// Tested by tests/platform/ui/controls_test.cpp (it opens above everything, downwards or upwards, selects the
// clicked item and closes on a click beside it).
#pragma once

#include "platform/scene/object.h"
#include "platform/ui/button.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
}

namespace eng::ui {

class PopupList : public Button {
public:
    PopupList() { size = {360.0f, 72.0f}; }

    std::vector<std::string> items;
    float fontSize = 28.0f;
    Color textColor{0.1f, 0.1f, 0.12f, 1.0f};
    Color itemColor{0.95f, 0.95f, 0.97f, 1.0f};
    Color selectedItemColor{0.75f, 0.87f, 1.0f, 1.0f};
    // Off when a label of its own shows the choice (one that may be no item of the list).
    bool showValue = true;

    // Called with the new index when the selection changes.
    Event<int> onChange;

    int selectedIndex() const { return m_selected; }
    // The selected item, empty when none is.
    std::string_view value() const;
    // False (and nothing changes) for an index outside the items. Only a change notifies.
    bool setSelectedIndex(int index, bool notify = true);
    // Selects the first item equal to `item`; false when there is none.
    bool setValue(std::string_view item, bool notify = true);

    bool isOpen() const { return static_cast<bool>(m_list); }
    // Needs a UI root above the list and at least one item.
    void open();
    void close();
    // The open list's object (under the UI root), null while closed.
    GameObject* listObject() const { return m_list.get(); }

protected:
    void clicked() override;
    void draw(DrawContext& context) const override;
    void onDisable() override;
    void onDestroy() override { close(); }

private:
    int m_selected = -1;
    Handle<GameObject> m_list;
};

} // namespace eng::ui
