/*
 * Keeps an index into a list of strings and, while open, a layer of temporary buttons under the UI
 * root to pick from. A click toggles open() and close(); the item buttons lead back to
 * setSelectedIndex() and close(). The layer is no child of this button, so disabling or destroying
 * the button has to close it.
 */
#include "platform/ui/popup_list.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/toolkit.h"

#include <limits>
#include <string>

namespace eng::ui {

std::string_view PopupList::value() const {
    // Checked again here because items is public and may have shrunk since the choice. The view
    // points into items, so changing that string invalidates it.
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= items.size())
        return {};
    return items[static_cast<std::size_t>(m_selected)];
}

bool PopupList::setSelectedIndex(int index, bool notify) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return false;
    if (index != m_selected) {
        // Stored before the event, so a handler that reads value() gets the new item.
        m_selected = index;
        if (notify)
            onChange(m_selected);
    }
    return true;
}

bool PopupList::setValue(std::string_view item, bool notify) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return setSelectedIndex(static_cast<int>(i), notify);
    return false;
}

void PopupList::clicked() {
    Button::clicked();
    if (isOpen())
        close();
    else
        open();
}

void PopupList::open() {
    if (isOpen() || items.empty() || !isActiveAndEnabled())
        return;
    UiRoot* root = gameObject().getComponentInParent<UiRoot>();
    Toolkit* toolkit = this->toolkit();
    if (!root || !toolkit)
        return;
    // rect() holds the result of the last layout, so it is refreshed before anything is placed by
    // it.
    toolkit->layout();
    if (!toolkit->laidOut(*this))
        return;

    // The items are placed in the root's units where this button is now.
    const glm::vec2 k = root->pixelScale();
    const Rect& area = root->rect();
    const Rect& me = rect();
    const glm::vec2 at = (me.min() - area.min()) / k;
    const glm::vec2 itemSize = me.size() / k;
    const float count = static_cast<float>(items.size());
    float top = at.y + itemSize.y;
    // At scale 1 in a root 720 high, a button at y 600, 72 high, with 3 items would reach 888, so
    // the list starts at 600 - 216 = 384. With room on neither side it opens downwards.
    if (me.y + me.h * (1.0f + count) > area.y + area.h && me.y - me.h * count >= area.y)
        top = at.y - itemSize.y * count;

    Scene& s = scene();
    Scene::BuildBatch batch(s);
    GameObject& list = s.createObject(gameObject().name() + ".List", &root->transform());
    const Handle<PopupList> self(this);

    // Over everything else under the root.
    auto& layer = list.addComponent<Widget>();
    layer.stretch = Stretch::Both;
    layer.size = {0.0f, 0.0f};
    layer.depth = std::numeric_limits<int>::max();

    // A clear backdrop under the items (a sibling, since alpha carries down to children): a click
    // beside the items closes the list.
    auto& backdrop = s.createObject("Backdrop", &list.transform()).addComponent<Button>();
    backdrop.stretch = Stretch::Both;
    backdrop.size = {0.0f, 0.0f};
    backdrop.color = Color{0.0f};
    backdrop.closesOnBack = true; // Back closes the list alone, not the panel under it
    backdrop.onClick.add([self] {
        if (self)
            self->close();
    });

    // Made after the backdrop at the same depth, so the items are drawn over it and hit first.
    for (std::size_t i = 0; i < items.size(); ++i) {
        GameObject& item = s.createObject("Item" + std::to_string(i), &list.transform());
        auto& button = item.addComponent<Button>();
        button.anchor = Anchor::TopLeft;
        button.pivot = {0.0f, 0.0f};
        button.offset = {at.x, top + itemSize.y * static_cast<float>(i)};
        button.size = itemSize;
        button.cornerRadius = 0.0f;
        button.color = static_cast<int>(i) == m_selected ? selectedItemColor : itemColor;
        button.mainControl = static_cast<int>(i) == m_selected; // keys start on the chosen item
        button.clickSound = clickSound;
        button.onClick.add([self, index = static_cast<int>(i)] {
            if (!self)
                return;
            self->setSelectedIndex(index);
            self->close();
        });

        auto& label = s.createObject("Label", &item.transform()).addComponent<Label>();
        label.stretch = Stretch::Both;
        label.size = {0.0f, 0.0f};
        // The items miss any scaling between the root and this button, so the font size carries
        // it: 28 under a parent scaled by 0.5 becomes 14.
        label.fontSize = fontSize * pixelScale().y / k.y;
        label.color = textColor;
        label.setText(items[i]);
    }
    m_list = &list;
}

void PopupList::close() {
    // A list already being destroyed is not destroyed again; the reset makes isOpen() false at
    // once.
    if (GameObject* list = m_list.get(); list && !list->isDestroying())
        list->scene().destroy(*list);
    m_list.reset();
}

void PopupList::onDisable() {
    Button::onDisable();
    close();
}

void PopupList::draw(DrawContext& context) const {
    Button::draw(context);
    if (showValue)
        context.text(*this, rect(), value(), fontSize, TextAlign::Center, false, fade(textColor));
}

} // namespace eng::ui
