/*
 * Resolves object paths from the scene's top level and simulates clicks through the toolkit's own
 * pointer calls.
 */
#include "platform/ui/finder.h"

#include "platform/scene/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

namespace eng::ui {

GameObject* findObject(const Scene& scene, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    for (const auto& object : scene.objects()) {
        if (object->transform().parent() || object->isDestroying() || object->name() != top)
            continue;
        if (slash == std::string_view::npos)
            return object.get();
        // When this object lacks the rest of the path, the loop goes on to the next top-level
        // object of the same name.
        if (Transform* t = object->transform().find(path.substr(slash + 1));
            t && !t->gameObject().isDestroying())
            return &t->gameObject();
    }
    return nullptr;
}

bool click(Toolkit& toolkit, Widget& widget) {
    // The centre and the hit test below need current rectangles.
    toolkit.layout();
    if (!toolkit.laidOut(widget))
        return false;
    const glm::vec2 at = widget.rect().center();
    const Handle<Widget> target(&widget);
    // Asked before the press, since a callback may change what is on top or destroy the widget.
    const bool onTop = toolkit.widgetAt(at) == &widget;
    toolkit.pointerDown(kToolPointer, at);
    toolkit.pointerUp(kToolPointer, at);
    toolkit.pointerLeave(kToolPointer);
    return onTop && target;
}

std::string labelText(const Scene& scene, std::string_view path) {
    const Label* label = find<Label>(scene, path);
    return label ? label->text() : std::string();
}

} // namespace eng::ui
