// A scene's navigation: a mesh built with Recast from the walkable ground it is given (with obstacle
// boxes cut out) when the component is created, and one DetourCrowd that moves the scene's
// NavAgents, stepped in the fixed step. It lives on a scene object, so it goes with its scene; the
// agents of the scene find it through the scene's services.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace eng {

class NavAgent;

// What the mesh is built for: the largest agent and the grid the ground is sampled on.
struct NavMeshSettings {
    float cellSize = 0.4f;    // metres across one grid cell
    float cellHeight = 0.2f;  // metres per height step
    float agentRadius = 0.4f; // the mesh keeps this far from obstacles and edges; agents may not be wider
    float agentHeight = 1.8f;
    float agentClimb = 0.4f; // the largest step an agent walks up
    float maxSlopeDegrees = 40.0f;
    int maxAgents = 256;
    // Regions by sweeping rows instead of by watershed: much faster on large open ground, with
    // longer, thinner polygons that the crowd's path corridors handle as well.
    bool monotoneRegions = false;
    // Spacing of the extra height samples inside each polygon; 0 builds no detail mesh and takes the
    // heights at the polygons' corners, which is exact on flat ground and far quicker over a long level.
    float detailSampleDistance = 0.0f;
    // Recast's ledge pass marks spans beside a drop. On level ground with nothing under it that only
    // trims the ground's rim by one cell, which the erosion trims as well, and it is one of the
    // build's dearest passes; ground that has real ledges keeps it.
    bool filterLedges = true;
};

// An axis-aligned box that no agent may stand in.
struct NavObstacle {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct NavMeshInput {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles; // three vertex indices each, counter-clockwise seen from above
    std::vector<NavObstacle> obstacles;

    // A flat rectangle of walkable ground at height y.
    void addGround(float minX, float maxX, float minZ, float maxZ, float y = 0.0f);
    void addObstacle(const glm::vec3& min, const glm::vec3& max) { obstacles.push_back({min, max}); }
};

struct NavStats {
    std::size_t polygons = 0;
    std::size_t agents = 0;
    double buildMilliseconds = 0.0; // the mesh build at creation, wall clock
};

namespace nav_detail {
struct WorldImpl;
}

class NavWorld final : public Component {
public:
    NavWorld();
    ~NavWorld() override;

    // Set by the scene builder before creation; read once by the build.
    NavMeshSettings settings;
    NavMeshInput input;

    bool built() const;
    NavStats stats() const;
    // The nearest point of the mesh within `reach` metres across (and twice that up and down).
    std::optional<glm::vec3> nearestPoint(const glm::vec3& p, float reach = 2.0f) const;

    // Advances every agent by `seconds`; the fixed step does this with the step's length.
    void step(float seconds);

    void onCreate() override;
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    friend class NavAgent;
    bool attach(NavAgent& agent);
    void detach(NavAgent& agent);
    void applyParams(NavAgent& agent);
    void applyTarget(NavAgent& agent);

    std::unique_ptr<nav_detail::WorldImpl> m_impl;
    std::vector<NavAgent*> m_agents; // by crowd index; null where free
};

} // namespace eng
