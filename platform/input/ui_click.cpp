/*
 * Finds the widget by path and clicks it through the engine's UI; no widget gives false.
 */
#include "platform/input/ui_click.h"

#include "platform/engine/engine.h"
#include "platform/ui/finder.h"
#include "platform/ui/widget.h"

namespace eng::ui {

bool click(Engine& engine, std::string_view path) {
    Widget* w = find<Widget>(engine.scene(), path);
    return w && click(engine.ui(), *w);
}

} // namespace eng::ui
