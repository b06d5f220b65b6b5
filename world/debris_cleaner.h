// Keeps a long run from piling up bodies: the pieces of broken obstacles are removed once they lie
// far behind the vehicle or have been free for too long. Only freed pieces are looked at, never the
// whole scene: obstacles are watched until they break, and then their pieces join the list.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <cstddef>
#include <vector>

namespace game {

class ComplexDestroyable;
class WallTrigers;

class DebrisCleaner : public eng::Component {
public:
    // The object "behind" is measured from along the track (+z forward); set by the scene builder.
    // Without one, only the age limit removes pieces.
    eng::Handle<eng::GameObject> m_Target;
    float f_BehindDistance = 40.0f; // metres behind the target's z
    float f_MaxAge = 30.0f;         // seconds of game clock since a piece was freed

    // The obstacle's pieces join the list when it breaks.
    void Watch(WallTrigers& wall);
    void Watch(ComplexDestroyable& object);
    // A piece (or a tree of pieces, such as a debris copy) that is free from now on.
    void Add(eng::GameObject& piece);
    // Room for pieces that will be added later, made while the level is built.
    void Expect(std::size_t pieces);

    std::size_t freedCount() const { return m_freed.size(); }
    std::size_t watchedCount() const { return m_walls.size() + m_objects.size(); }

    void onUpdate() override;

private:
    struct Freed {
        eng::Handle<eng::GameObject> piece;
        double since = 0.0;
    };
    void collectBroken();
    void addPieces(const std::vector<eng::Handle<eng::GameObject>>& pieces);

    std::vector<eng::Handle<WallTrigers>> m_walls;
    std::vector<eng::Handle<ComplexDestroyable>> m_objects;
    std::vector<Freed> m_freed;
    std::size_t m_pieces = 0; // of everything watched so far, what m_freed has room for
};

} // namespace game
