// The navigation mesh build (Recast into one Detour tile), the crowd, and the exchange between the
// crowd and the agents' transforms.
#include "platform/nav/nav_world.h"

#include "platform/log/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <typeinfo>

namespace eng {

namespace nav_detail {

struct WorldImpl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    std::size_t polygons = 0;
    double buildMilliseconds = 0.0;

    ~WorldImpl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

namespace {

constexpr unsigned short kWalkableFlag = 1;

// Recast's build steps take a context for their log and timers; ours reports errors to the log.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR)
            log::warn("navigation mesh: {}", msg);
    }
};

// Owners of Recast's intermediate results, freed whichever way the build ends.
struct Intermediates {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~Intermediates() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

bool buildMesh(const NavMeshSettings& s, const NavMeshInput& in, WorldImpl& out) {
    if (in.vertices.empty() || in.triangles.size() < 3 || in.triangles.size() % 3 != 0) {
        log::warn("navigation mesh: no walkable ground was given");
        return false;
    }
    for (int index : in.triangles) {
        if (index < 0 || index >= static_cast<int>(in.vertices.size())) {
            log::warn("navigation mesh: a triangle names vertex {} of {}", index, in.vertices.size());
            return false;
        }
    }
    BuildContext ctx;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Long straight borders stay one edge: split into many, a strip beside a long track gives contours
    // of hundreds of corners, whose triangulation grows with their square.
    cfg.maxEdgeLen = 0;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch;

    const float* verts = &in.vertices[0].x;
    const int nverts = static_cast<int>(in.vertices.size());
    const int ntris = static_cast<int>(in.triangles.size() / 3);
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the ground for the agents' height, so the top cells are not clipped.
    cfg.bmax[1] += s.agentHeight + 1.0f;
    cfg.bmin[1] -= 1.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Intermediates m;
    if (!rcCreateHeightfield(&ctx, *m.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, in.triangles.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, in.triangles.data(), areas.data(), ntris, *m.solid,
                              cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.solid);
    if (s.filterLedges)
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid, *m.compact))
        return false;
    // Obstacles are cut out before the erosion, so the mesh keeps an agent's radius from them too.
    for (const NavObstacle& o : in.obstacles)
        rcMarkBoxArea(&ctx, &o.min.x, &o.max.x, RC_NULL_AREA, *m.compact);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.compact))
        return false;
    if (s.monotoneRegions) {
        if (!rcBuildRegionsMonotone(&ctx, *m.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            return false;
    } else if (!rcBuildDistanceField(&ctx, *m.compact) ||
               !rcBuildRegions(&ctx, *m.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return false;
    }
    if (!rcBuildContours(&ctx, *m.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.contours) ||
        !rcBuildPolyMesh(&ctx, *m.contours, cfg.maxVertsPerPoly, *m.polys))
        return false;
    // Without a detail mesh Detour takes each polygon's own corners for its heights.
    const bool detailed = cfg.detailSampleDist > 0.0f;
    if (detailed && !rcBuildPolyMeshDetail(&ctx, *m.polys, *m.compact, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *m.detail))
        return false;
    if (m.polys->npolys == 0) {
        log::warn("navigation mesh: the ground leaves no room to walk");
        return false;
    }
    for (int i = 0; i < m.polys->npolys; ++i)
        m.polys->flags[i] = m.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = m.polys->verts;
    params.vertCount = m.polys->nverts;
    params.polys = m.polys->polys;
    params.polyAreas = m.polys->areas;
    params.polyFlags = m.polys->flags;
    params.polyCount = m.polys->npolys;
    params.nvp = m.polys->nvp;
    if (detailed) {
        params.detailMeshes = m.detail->meshes;
        params.detailVerts = m.detail->verts;
        params.detailVertsCount = m.detail->nverts;
        params.detailTris = m.detail->tris;
        params.detailTriCount = m.detail->ntris;
    }
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, m.polys->bmin);
    rcVcopy(params.bmax, m.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        log::warn("navigation mesh: Detour refused the mesh ({} polygons, {} vertices)", m.polys->npolys,
                  m.polys->nverts);
        return false;
    }
    out.mesh = dtAllocNavMesh();
    if (!out.mesh || dtStatusFailed(out.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data); // the mesh owns the data only once init succeeded
        return false;
    }
    out.query = dtAllocNavMeshQuery();
    if (!out.query || dtStatusFailed(out.query->init(out.mesh, 2048)))
        return false;
    out.crowd = dtAllocCrowd();
    if (!out.crowd || !out.crowd->init(s.maxAgents, s.agentRadius, out.mesh))
        return false;
    // Fewer velocity samples than the crowd's default: steering round a few neighbours on open
    // ground needs no more, and the sampling is most of the crowd's cost.
    dtObstacleAvoidanceParams avoidance = *out.crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    out.crowd->setObstacleAvoidanceParams(0, &avoidance);
    out.polygons = static_cast<std::size_t>(m.polys->npolys);
    return true;
}

} // namespace
} // namespace nav_detail

void NavMeshInput::addGround(float minX, float maxX, float minZ, float maxZ, float y) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}});
    // Recast counts a triangle walkable when (v1 - v0) x (v2 - v0) points up, as it does in this order.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

bool NavWorld::built() const {
    return m_impl && m_impl->crowd;
}

NavStats NavWorld::stats() const {
    NavStats s;
    if (m_impl) {
        s.polygons = m_impl->polygons;
        s.buildMilliseconds = m_impl->buildMilliseconds;
    }
    s.agents = static_cast<std::size_t>(
        std::count_if(m_agents.begin(), m_agents.end(), [](const NavAgent* a) { return a != nullptr; }));
    return s;
}

void NavWorld::onCreate() {
    const auto begin = std::chrono::steady_clock::now();
    auto impl = std::make_unique<nav_detail::WorldImpl>();
    if (!nav_detail::buildMesh(settings, input, *impl)) {
        log::warn("navigation mesh of '{}' not built: agents stay where they stand", gameObject().name());
        return;
    }
    impl->buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    log::debug("navigation mesh of '{}': {} polygons", gameObject().name(), impl->polygons);
    m_impl = std::move(impl);
    m_agents.assign(static_cast<std::size_t>(settings.maxAgents), nullptr);
    input = NavMeshInput{}; // the ground is in the mesh now
    scene().services().provide(this);
    // Agents enabled before the mesh existed join now. NavAgent is final, so comparing the type is
    // enough, and far cheaper than a cast over the thousands of components of a level.
    for (const auto& object : scene().objects()) {
        for (const auto& component : object->components()) {
            Component& c = *component;
            if (typeid(c) != typeid(NavAgent))
                continue;
            if (auto& agent = static_cast<NavAgent&>(c); agent.isActiveAndEnabled())
                agent.joinWorld();
        }
    }
}

void NavWorld::onDestroy() {
    scene().services().withdraw(this);
    for (NavAgent* agent : m_agents) {
        if (agent) {
            agent->m_world = nullptr;
            agent->m_index = -1;
        }
    }
    m_agents.clear();
    m_impl.reset();
}

std::optional<glm::vec3> NavWorld::nearestPoint(const glm::vec3& p, float reach) const {
    if (!built())
        return std::nullopt;
    const float extents[3] = {reach, 2.0f * reach, reach};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
    if (dtStatusFailed(m_impl->query->findNearestPoly(&p.x, extents, &filter, &ref, &nearest.x)) || ref == 0)
        return std::nullopt;
    // Detour looks at every polygon whose bounds touch the box, and their nearest point may lie beyond it.
    const glm::vec3 d = glm::abs(nearest - p);
    if (d.x > extents[0] || d.y > extents[1] || d.z > extents[2])
        return std::nullopt;
    return nearest;
}

bool NavWorld::attach(NavAgent& agent) {
    if (!built())
        return false;
    const std::optional<glm::vec3> at = nearestPoint(agent.transform().position());
    if (!at) {
        if (!agent.m_offMeshReported)
            log::warn("navigation: '{}' stands off the mesh and does not move", agent.gameObject().name());
        agent.m_offMeshReported = true;
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.m_radius;
    params.height = agent.m_height;
    const int index = m_impl->crowd->addAgent(&at->x, &params);
    if (index < 0) {
        log::warn("navigation: the crowd is full ({} agents); '{}' does not move", settings.maxAgents,
                  agent.gameObject().name());
        return false;
    }
    if (agent.m_radius > settings.agentRadius)
        log::warn("navigation: '{}' is wider ({} m) than the mesh was built for ({} m); it keeps to {} m",
                  agent.gameObject().name(), agent.m_radius, settings.agentRadius, settings.agentRadius);
    m_agents[static_cast<std::size_t>(index)] = &agent;
    agent.m_world = this;
    agent.m_index = index;
    applyTarget(agent); // with the agent's parameters
    agent.transform().setPosition(*at);
    agent.m_written = *at;
    return true;
}

void NavWorld::detach(NavAgent& agent) {
    if (agent.m_world != this || agent.m_index < 0)
        return;
    if (built())
        m_impl->crowd->removeAgent(agent.m_index);
    m_agents[static_cast<std::size_t>(agent.m_index)] = nullptr;
    agent.m_world = nullptr;
    agent.m_index = -1;
}

void NavWorld::applyParams(NavAgent& agent) {
    dtCrowdAgentParams params{};
    params.radius = std::min(agent.m_radius, settings.agentRadius);
    params.height = agent.m_height;
    params.maxAcceleration = agent.m_acceleration;
    params.maxSpeed = agent.m_speed;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    // Only an agent on its way steers round the others.
    const bool onItsWay = agent.m_hasDestination && !agent.m_stopped && !agent.m_arrived;
    // The crowd's neighbour search looks at every grid cell within this range, so its cost grows
    // with the square. Six radii give a walker over a second's warning of anyone it closes on at a
    // walk; one standing does not search at all (see applyTarget).
    params.collisionQueryRange = params.radius * 6.0f;
    params.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (onItsWay)
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    m_impl->crowd->updateAgentParameters(agent.m_index, &params);
}

void NavWorld::applyTarget(NavAgent& agent) {
    applyParams(agent);
    dtCrowdAgent* a = m_impl->crowd->getEditableAgent(agent.m_index);
    if (!agent.m_hasDestination || agent.m_stopped || agent.m_arrived) {
        m_impl->crowd->resetMoveTarget(agent.m_index);
        // A standing agent is taken out of the crowd's update, which walks, pushes and re-plans only
        // agents in the walking state; it stays in the crowd's grid, so those on their way still
        // find it, steer round it and are kept out of it.
        a->state = DT_CROWDAGENT_STATE_INVALID;
        dtVset(a->vel, 0.0f, 0.0f, 0.0f);
        dtVset(a->nvel, 0.0f, 0.0f, 0.0f);
        dtVset(a->dvel, 0.0f, 0.0f, 0.0f);
        return;
    }
    a->state = DT_CROWDAGENT_STATE_WALKING;
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
    m_impl->query->findNearestPoly(&agent.m_destination.x, extents, m_impl->crowd->getFilter(0), &ref,
                                   &nearest.x);
    if (ref == 0) {
        m_impl->crowd->resetMoveTarget(agent.m_index);
        return;
    }
    m_impl->crowd->requestMoveTarget(agent.m_index, ref, &nearest.x);
}

void NavWorld::onFixedUpdate() {
    step(scene().time().fixedDeltaTime());
}

void NavWorld::step(float seconds) {
    if (!built() || !(seconds > 0.0f))
        return;
    m_impl->crowd->update(seconds, nullptr);
    for (NavAgent* agent : m_agents) {
        if (!agent)
            continue;
        const dtCrowdAgent* a = m_impl->crowd->getAgent(agent->m_index);
        const glm::vec3 at{a->npos[0], a->npos[1], a->npos[2]};
        agent->m_velocity = {a->vel[0], a->vel[1], a->vel[2]};
        Transform& t = agent->transform();
        // A standing agent's figure is left alone: a move marks its whole tree for new matrices.
        if (at != agent->m_written) {
            t.setPosition(at);
            agent->m_written = at;
        }
        const glm::vec2 flat{agent->m_velocity.x, agent->m_velocity.z};
        if (agent->updateRotation && glm::dot(flat, flat) > 0.01f) {
            const glm::quat facing = glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0.0f, 1.0f, 0.0f));
            const glm::quat now = t.rotation();
            const float angle = glm::degrees(glm::angle(glm::inverse(now) * facing));
            const float turn = agent->angularSpeed * seconds;
            t.setRotation(angle <= turn ? facing : glm::slerp(now, facing, turn / angle));
        }
        if (agent->m_hasDestination && !agent->m_arrived && !agent->m_stopped &&
            agent->remainingDistance() <= agent->m_stoppingDistance) {
            agent->m_arrived = true;
            applyTarget(*agent);
        }
    }
}

} // namespace eng
