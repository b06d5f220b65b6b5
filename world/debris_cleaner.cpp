/*
 * Moves pieces through two stages on each update: collectBroken takes broken obstacles off the
 * watch lists and puts their pieces into m_freed, then onUpdate destroys the freed pieces that are
 * too old or too far behind. The link to an obstacle is its b_EnterTriger flag, which is polled
 * here, so the obstacle needs no knowledge of the cleaner. Everything is held by handle, and
 * entries whose object is gone drop out.
 */
#include "world/debris_cleaner.h"

#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "world/destructibles.h"

#include <algorithm>

namespace game {

// Watching happens as the level is built; the room for the pieces is made then, not at the break.
void DebrisCleaner::Watch(WallTrigers& wall) {
    m_walls.emplace_back(&wall);
    // Counts the list that collectBroken will read for this kind of wall. m_pieces is a running
    // total: a wall of 12 followed by Expect(8) reserves 20.
    m_pieces += wall.b_ComplexObject ? wall.m_ComplexObject.size() : wall.m_Rigidbody.size();
    m_freed.reserve(m_pieces);
}

void DebrisCleaner::Watch(ComplexDestroyable& object) {
    m_objects.emplace_back(&object);
    m_pieces += object.m_ComplexObject.size();
    m_freed.reserve(m_pieces);
}

void DebrisCleaner::Add(eng::GameObject& piece) {
    m_freed.push_back({&piece, scene().time().time()});
}

void DebrisCleaner::Expect(std::size_t pieces) {
    m_pieces += pieces;
    m_freed.reserve(m_pieces);
}

void DebrisCleaner::addPieces(const std::vector<eng::Handle<eng::GameObject>>& pieces) {
    // One time for the whole batch: the age runs from the update that noticed the break.
    const double now = scene().time().time();
    for (const auto& piece : pieces)
        if (piece)
            m_freed.push_back({piece, now});
}

void DebrisCleaner::collectBroken() {
    // A watched obstacle that is gone or broke leaves the watch list; a broken one hands over its
    // pieces first.
    std::erase_if(m_walls, [this](const eng::Handle<WallTrigers>& handle) {
        WallTrigers* wall = handle.get();
        if (!wall)
            return true;
        if (!wall->b_EnterTriger)
            return false;
        if (wall->b_ComplexObject) {
            addPieces(wall->m_ComplexObject);
        } else {
            const double now = scene().time().time();
            // A simple wall lists bodies, so the object that owns each body is what gets stored.
            for (const auto& body : wall->m_Rigidbody)
                if (eng::Rigidbody* rb = body.get())
                    m_freed.push_back({&rb->gameObject(), now});
        }
        return true;
    });
    std::erase_if(m_objects, [this](const eng::Handle<ComplexDestroyable>& handle) {
        ComplexDestroyable* object = handle.get();
        if (!object)
            return true;
        if (!object->b_EnterTriger)
            return false;
        addPieces(object->m_ComplexObject);
        return true;
    });
}

void DebrisCleaner::onUpdate() {
    collectBroken();
    const double now = scene().time().time();
    const eng::GameObject* target = m_Target.get();
    // With the target at z 100 and a distance of 40, pieces below z 60 go. The 0 used without a
    // target is never compared.
    const float behindZ = target ? target->transform().position().z - f_BehindDistance : 0.0f;
    std::erase_if(m_freed, [&](const Freed& f) {
        eng::GameObject* piece = f.piece.get();
        if (!piece || piece->isDestroying())
            return true; // removed by someone else
        const bool old = now - f.since > f_MaxAge;
        const bool behind = target && piece->transform().position().z < behindZ;
        if (!old && !behind)
            return false;
        scene().destroy(*piece);
        return true;
    });
}

} // namespace game
