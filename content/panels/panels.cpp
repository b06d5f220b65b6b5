// The buttons every panel shares: the one that opens another panel and the Back of a side panel.
#include "content/panels/panels.h"

#include "content/ui_kit.h"

namespace content::panels {

game::Menu_OpenPanel& opener(eng::GameObject& buttonObject, const OpenDef& def) {
    auto& o = buttonObject.addComponent<game::Menu_OpenPanel>();
    o.OpenPanel = def.open;
    o.ClosePanel_1 = def.close;
    o.en_OpenPanelType = def.kind;
    o.iMemoryPanel = static_cast<int>(def.remember);
    return o;
}

eng::ui::Button& closeButton(PanelContext& s, eng::GameObject& panelObject, glm::vec2 at) {
    // The main control: keys open a side panel on its way back, so Enter twice goes there and back.
    auto& b = kit::button(
        panelObject, {.name = "Back", .key = "back", .at = at, .size = {300.0f, 90.0f}, .mainControl = true});
    b.gameObject().addComponent<game::Menu_ClosePanel>().ClosePanel = &panelObject;
    s.back.m_Entries.push_back({&panelObject, &b});
    return b;
}

} // namespace content::panels
