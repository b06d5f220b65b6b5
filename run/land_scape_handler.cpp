/*
 * Keeps a list of land patches in step with a reference point moving along z. The start pass
 * destroys patches behind the back line and hides those beyond the front line. Timed passes then
 * destroy or move ahead what has fallen behind, and show hidden patches that the front line has
 * reached. m_LandPatchEnable runs parallel to m_LandPatchList, and passes cover only the indices
 * from i_From up to i_To.
 */
#include "run/land_scape_handler.h"

#include "platform/engine/debug_counters.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene.h"

namespace game {
namespace {

float worldZ(const eng::GameObject& o) {
    return o.transform().position().z;
}

} // namespace

void LandScapeHandler::onStart() {
    i_From = 0;
    i_To = static_cast<int>(m_LandPatchList.size());
    m_LandPatchEnable.assign(m_LandPatchList.size(), false);
    // The lines must be current before any patch is compared with them.
    MoveLines();
    for (int i = i_From; i < i_To; ++i) {
        eng::GameObject* patch = m_LandPatchList[static_cast<std::size_t>(i)].get();
        if (!patch)
            continue;
        m_LandPatchEnable[static_cast<std::size_t>(i)] = true;
        if (worldZ(*patch) < f_BackLine) {
            Remove(i, *patch);
            continue; // removed: its z is not read again
        }
        if (worldZ(*patch) > f_FrontLine) {
            patch->setActive(false);
            m_LandPatchEnable[static_cast<std::size_t>(i)] = false;
        }
    }
    f_NextUpdateTime = scene().time().time() + f_UpdateTime;
    Publish();
}

void LandScapeHandler::onUpdate() {
    const double now = scene().time().time();
    if (!(now > f_NextUpdateTime))
        return;
    // Counted from now, not from the missed deadline, so a long frame leads to one pass rather
    // than several to catch up.
    f_NextUpdateTime = now + f_UpdateTime;
    MoveLines();
    for (int i = i_From; i < i_To; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        eng::GameObject* patch = m_LandPatchList[slot].get();
        if (!patch)
            continue;
        if (worldZ(*patch) < f_BackLine) {
            // Patches with an index below kStartPatchCount are used once; later ones are moved
            // ahead by one kLoopSpan per pass and used again.
            if (i < kStartPatchCount) {
                Remove(i, *patch);
                continue; // gone for the rest of the level: never shown or read again
            } else {
                eng::Transform& t = patch->transform();
                t.setPosition(t.position() + glm::vec3(0.0f, 0.0f, kLoopSpan));
                m_LandPatchEnable[slot] = true;
            }
        }
        // The flag limits setActive to the pass in which a hidden patch first comes nearer than
        // the front line.
        if (worldZ(*patch) < f_FrontLine && !m_LandPatchEnable[slot]) {
            patch->setActive(true);
            m_LandPatchEnable[slot] = true;
        }
    }
    Publish();
}

void LandScapeHandler::onDestroy() {
    // The inspector's lines belong to this level; the next scene may have none.
    if (eng::Engine* e = engine())
        for (const char* name : {"landscape.backLine", "landscape.frontLine", "landscape.shown",
                                 "landscape.hidden", "landscape.removed"})
            e->counters().erase(name);
}

// Without a point the lines are placed as if it stood at z 0. With the default shifts, a point at
// z 100 gives lines at 80 and 270.
void LandScapeHandler::MoveLines() {
    const eng::GameObject* point = m_CurentUfoPoint.get();
    const float z = point ? worldZ(*point) : 0.0f;
    // The front shift counts from the back line: with the point at z 0 the defaults show the patches
    // from -20 to 170, the lines the fields start with.
    f_BackLine = z + f_BackLineShift;
    f_FrontLine = f_BackLine + f_FrontLineShift;
}

void LandScapeHandler::Remove(int index, eng::GameObject& patch) {
    const auto slot = static_cast<std::size_t>(index);
    patch.setActive(false);
    scene().destroy(patch);
    m_LandPatchEnable[slot] = false;
    // An emptied slot reads as null, which the loops skip, so indices of the other patches stay
    // valid.
    m_LandPatchList[slot].reset();
    // Later passes start after this index, which relies on patches falling behind in list order: a
    // lower one still in use would no longer be updated or counted. The loop now running keeps its
    // own index and is unaffected.
    i_From = index + 1;
    ++m_counts.removed;
}

void LandScapeHandler::Publish() {
    // Shown and hidden are recounted on each call, while removed keeps growing in Remove().
    m_counts.shown = m_counts.hidden = 0;
    for (int i = i_From; i < i_To; ++i)
        if (const eng::GameObject* patch = m_LandPatchList[static_cast<std::size_t>(i)].get())
            ++(patch->activeSelf() ? m_counts.shown : m_counts.hidden);
    eng::Engine* e = engine();
    if (!e)
        return;
    eng::DebugCounters& c = e->counters();
    c.set("landscape.backLine", f_BackLine);
    c.set("landscape.frontLine", f_FrontLine);
    c.set("landscape.shown", m_counts.shown);
    c.set("landscape.hidden", m_counts.hidden);
    c.set("landscape.removed", m_counts.removed);
}

} // namespace game
