/*
 * Times successive calls into a ring of frame times, then, when shown, builds an ImGui window from
 * those times and the engine's live state. Timing comes before the visibility check, so the
 * history is already filled when the panel opens. The object tree starts from the parentless
 * objects and recurses through their children, and its checkbox and drag fields write straight
 * back into the scene. Each ImGui begin or push has its matching end or pop on every path.
 */
#include "platform/render/debug_panel.h"

#include "platform/engine/debug_counters.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

#include <imgui.h>

#include <algorithm>
#include <numeric>

namespace eng {

namespace {

// "GameBar/MainMenu/Play", or "nothing".
std::string objectPath(const ui::Widget* widget) {
    if (!widget)
        return "nothing";
    std::string path;
    // Walks from the widget up to its root, putting each name in front; the slash is left out only
    // while the path is still empty, so the result has none at its end.
    for (const Transform* t = &widget->gameObject().transform(); t; t = t->parent())
        path = t->gameObject().name() + (path.empty() ? "" : "/") + path;
    return path;
}

} // namespace

void DebugPanel::draw(Engine& engine, const RenderStats& stats) {
    const auto now = std::chrono::steady_clock::now();
    // A default time point means there was no earlier call, so the first call stores only its time
    // and no bogus frame length.
    if (m_last != std::chrono::steady_clock::time_point{}) {
        m_frameMs[static_cast<std::size_t>(m_next)] =
            std::chrono::duration<float, std::milli>(now - m_last).count();
        m_next = (m_next + 1) % kHistory;
        m_filled = std::min(m_filled + 1, kHistory);
    }
    m_last = now;
    if (!m_visible)
        return;

    // Applies only when ImGui has no stored placement for the window, so a position or size the
    // user chose is kept.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(440, 600), ImGuiCond_FirstUseEver);
    // Passing m_visible lets the window's close button hide the panel. Begin returns false when
    // collapsed, yet End is still required.
    if (!ImGui::Begin("DebugPanel (F1)", &m_visible)) {
        ImGui::End();
        return;
    }
    // Slots not yet filled are zero and add nothing to the sum, so dividing by m_filled gives the
    // true mean: three frames of 10, 20 and 30 ms give 60 / 3 = 20. The max guards the first call,
    // when nothing is recorded.
    const float mean = std::accumulate(m_frameMs.begin(), m_frameMs.end(), 0.0f) / std::max(1, m_filled);
    const float worst = *std::max_element(m_frameMs.begin(), m_frameMs.end());
    ImGui::Text("frame %.2f ms mean, %.2f ms worst", mean, worst);
    // Scaled so the 60 fps budget (16.7 ms) sits at half height until a frame takes longer.
    ImGui::PlotLines("##frames", m_frameMs.data(), kHistory, m_next, "frame time (ms)", 0.0f,
                     std::max(33.3f, worst * 1.1f), ImVec2(-1, 60));
    ImGui::Text("scene \"%s\", %zu objects, time scale %.2f", engine.scenes().activeScene().c_str(),
                engine.scene().objectCount(), static_cast<double>(engine.time().timeScale()));
    ImGui::Text("draw calls %d (shadow %d, particles %d), instances %d, triangles %lld, MSAA %dx",
                stats.drawCalls, stats.shadowDrawCalls, stats.particleDrawCalls, stats.instances,
                static_cast<long long>(stats.triangles), stats.samples);
    ImGui::Text("particles %d", stats.particles);
    if (engine.counters().has(Engine::kLastFrameAllocations))
        ImGui::Text("heap allocations %llu last frame, %llu at most since the scene loaded",
                    static_cast<unsigned long long>(engine.lastFrameAllocations()),
                    static_cast<unsigned long long>(engine.worstAllocationsSinceLoad()));
    {
        // Who takes input: what a press at the pointer would reach, and what a key would press.
        ui::Toolkit& toolkit = engine.ui();
        const Input& input = engine.input();
        const glm::vec2 window = glm::max(glm::vec2(input.windowSize()), glm::vec2(1.0f));
        // Converts window units to the toolkit's screen units. With a 1280x720 window and a
        // 2560x1440 screen, pointer (100, 50) becomes (200, 100). The floor of 1 on the window
        // size prevents division by zero.
        const glm::vec2 at = input.pointerPosition() * (toolkit.screenSize() / window);
        ImGui::Text("press at the pointer: %s", objectPath(toolkit.widgetAt(at)).c_str());
        const std::size_t inReach = toolkit.focusOrder().size();
        ImGui::Text("keys press: %s%s, %zu controls in reach", objectPath(toolkit.keyTarget()).c_str(),
                    toolkit.focusShown() ? " (focus shown)" : "", inReach);
    }
    ImGui::Checkbox("shapes (waypoint paths: red where a collider blocks the way)", &m_showShapes);

    if (ImGui::CollapsingHeader("Counters", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const auto& [name, value] : engine.counters().all())
            ImGui::Text("%-28s %g", name.c_str(), value);
    }
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        for (const auto& object : engine.scene().objects())
            if (!object->transform().parent() && !object->isDestroying())
                objectNode(*object);
    }
    ImGui::End();
}

void DebugPanel::objectNode(GameObject& object) {
    // The labels below are the same for every object, so the object's index keeps their ImGui ids
    // apart.
    ImGui::PushID(static_cast<int>(object.id().index));
    bool active = object.activeSelf();
    // Edits the object's own flag, while the label further down reports the whole hierarchy: a
    // ticked object under an inactive parent still reads as inactive.
    if (ImGui::Checkbox("##active", &active))
        object.setActive(active);
    ImGui::SameLine();
    const bool leaf = object.transform().children().empty();
    const bool open =
        ImGui::TreeNodeEx("node", leaf ? ImGuiTreeNodeFlags_Leaf : 0, "%s%s", object.name().c_str(),
                          object.activeInHierarchy() ? "" : " (inactive)");
    // Leaf nodes count as open too, so objects without children also show their transform and need
    // the TreePop.
    if (open) {
        Transform& t = object.transform();
        // The drag field edits a copy, so the transform is written only in frames where the value
        // changed.
        glm::vec3 position = t.localPosition();
        if (ImGui::DragFloat3("position", &position.x, 0.05f))
            t.setLocalPosition(position);
        const glm::vec3 euler = t.eulerAngles();
        ImGui::Text("rotation %.1f %.1f %.1f", euler.x, euler.y, euler.z);
        const glm::vec3& scale = t.localScale();
        ImGui::Text("scale %.2f %.2f %.2f  tag %s", scale.x, scale.y, scale.z, object.tag().c_str());
        for (Transform* child : t.children())
            if (!child->gameObject().isDestroying())
                objectNode(child->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace eng
