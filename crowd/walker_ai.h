// What the two walker kinds share: the fields, the start-up, walking the path, the wait timer and the
// agent's speeds. Npc_AI and Player_AI add their state fields, their animation set and the two steps
// in which they differ.
#pragma once

#include "crowd/walker_path.h"
#include "crowd/waypoint.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace game {

namespace walker_detail {
// r in 0..4 from the game's generator (0 in a bare scene without an engine).
int drawWaitExtra(eng::Component& walker);
double gameClock(const eng::Component& walker);
float frameTime(const eng::Component& walker);
// A fault in the walker's scene data, written to the log once per walker and kind.
void reportOnce(const eng::Component& walker, bool& reported, std::string_view what);
void destroyWalker(eng::Component& walker);
} // namespace walker_detail

// The state names of one walker kind, so the shared steps can name them.
template <typename State> struct WalkerStates;

// Derived passes itself in, so the base calls its state(), loopsPath(), tellAnimationSet() and the
// other hooks without virtual functions. SpawnNpc starts the walker either walking or waiting. A
// walk goes from waypoint to waypoint until it reaches a waiting one, and a wait ends in a
// greeting. What follows the greeting is up to Derived's afterSetHiStep.
template <typename Derived, typename State> class WalkerAI : public eng::Component {
    using S = WalkerStates<State>;

public:
    eng::NavAgent* m_NavAgent = nullptr;
    bool bUseWait = false;
    eng::Handle<Waypoint_Union> m_Waypoint_Union;
    int iFirstWaypoint = 0;
    float fCurentMoveSpeed = 1.0f;
    float fCurentRotSpeed = 1.0f;
    float fWalkSpeed = 5.0f;
    float fRunSpeed = 10.0f;
    bool bFreezeAgent = false;
    int iCurWayPoint = 0;
    int iTotalWayPoint = 0;
    // A target nearer than this counts as reached; SpawnNpc recomputes it when there is an agent.
    float fWayPointDistCorrect = 1.0f;
    // Seconds of the current wait so far, measured against fTimeCounter_End.
    float fTimeCounter_01 = 0.0f;
    bool b_UseFootSteps = false;
    float f_CurentFootStepsTime = 0.0f;
    float f_WalkFootStepsTime = 0.5f;
    float f_RunFootStepsTime = 0.3f;

    void onStart() override {
        Derived& self = derived();
        self.findAnimationSet();
        if (!m_NavAgent)
            m_NavAgent = gameObject().template getComponent<eng::NavAgent>();
        if (m_NavAgent)
            m_NavAgent->setAcceleration(100.0f);
        // Must be set before SpawnNpc, which may start the walk at once: firstTargetUsable checks
        // the start index against this count.
        if (Waypoint_Union* path = m_Waypoint_Union.get())
            iTotalWayPoint = static_cast<int>(path->WayPointsList.size());
        SpawnNpc();
    }

    void onUpdate() override {
        Derived& self = derived();
        // A copy taken before any step runs, so a state set during this frame is acted on in the
        // next one.
        const State state = self.state();
        if (state == S::kWait) {
            fTimeCounter_01 += walker_detail::frameTime(*this);
            // This wait lasts the length set earlier, 3 s after standAndWait; the one after it
            // lasts 5 to 9 s, as r is 0 to 4.
            if (fTimeCounter_01 > fTimeCounter_End) {
                fTimeCounter_01 = 0.0f;
                const int r = walker_detail::drawWaitExtra(*this);
                self.previousState() = S::kWait;
                self.state() = S::kSetHi;
                fTimeCounter_End = static_cast<float>(r) + 5.0f;
                self.tellAnimationSet(S::kSetHi);
            }
        } else if (state == S::kWalk) {
            stepWalk();
        } else if (state == S::kSetWalk) {
            SetWalk();
            self.afterSetWalkStep();
        } else if (state == S::kSetHi) {
            // The greeting is requested only when the animation set is free for it, but
            // afterSetHiStep moves the state on either way.
            if (self.freeForHi()) {
                self.state() = S::kSetHi;
                self.tellAnimationSet(S::kSetHi);
            }
            self.afterSetHiStep();
        }
    }

    // Start walking to the current target waypoint.
    void SetWalk() {
        Derived& self = derived();
        Waypoint_Union* path = m_Waypoint_Union.get();
        // Without a path or a usable entry the walker waits instead. The check may also move
        // iCurWayPoint past empty entries.
        if (!path || !firstTargetUsable(*path)) {
            standAndWait();
            return;
        }
        // standAndWait and waiting waypoints leave the agent stopped, so it has to be released for
        // the new walk.
        SetFreezeAgentState(false);
        self.state() = S::kWalk;
        // firstTargetUsable has just put the index on an entry with a node, so the result needs no
        // null check.
        vCurWayPoint = WaypointAt(*path, iCurWayPoint)->t_Waypoint_Node->position();
        if (m_NavAgent)
            m_NavAgent->setDestination(vCurWayPoint);
        SetNavMeshSpeed(S::kWalk);
        self.tellAnimationSet(S::kWalk);
    }

    // The second half of the start-up.
    void SpawnNpc() {
        // The agent may halt at its stopping distance, so the reach has to be larger: a stopping
        // distance of 0 and a radius of 0.5 give 0.7. Without an agent the field keeps its value.
        if (m_NavAgent)
            fWayPointDistCorrect = m_NavAgent->stoppingDistance() + m_NavAgent->radius() + 0.2f;
        if (iFirstWaypoint < 0) {
            walker_detail::reportOnce(*this, b_NegativeFirstReported,
                                      "its first waypoint is negative; it starts at waypoint 0");
            iFirstWaypoint = 0;
        }
        iCurWayPoint = iFirstWaypoint;
        Waypoint_Union* path = m_Waypoint_Union.get();
        // Waiting by request or for lack of a path goes unreported; a path with no usable entry is
        // logged first.
        if (path && !bUseWait) {
            if (path->usableCount() > 0) {
                SetWalk();
                return;
            }
            walker_detail::reportOnce(*this, b_NoWaypointReported,
                                      "its path has no waypoint to walk to; it stands and waits");
        }
        standAndWait();
    }

    // Remembers the chosen speed in fCurentMoveSpeed, with or without an agent. States not named
    // here return early and leave both speeds as they are.
    void SetNavMeshSpeed(State state) {
        float speed = fCurentMoveSpeed;
        if (state == S::kWait) {
            speed = 0.0f;
        } else if (state == S::kWalk || state == S::kWin) {
            speed = fWalkSpeed;
        } else if (state == S::kRun) {
            speed = fRunSpeed;
            f_WalkFootStepsTime = f_RunFootStepsTime;
        } else {
            return;
        }
        fCurentMoveSpeed = speed;
        if (m_NavAgent)
            m_NavAgent->setSpeed(speed);
    }

    void SetFreezeAgentState(bool bCurentFreeze) {
        if (m_NavAgent)
            m_NavAgent->setStopped(bCurentFreeze);
    }

    // Sets the next step time once the clock has passed the old one: at 10.2 s with an interval of
    // 0.5 it becomes 10.7.
    void UpdateFootSteps() {
        const double clock = walker_detail::gameClock(*this);
        if (f_CurentFootStepsTime < clock)
            f_CurentFootStepsTime = static_cast<float>(clock) + f_WalkFootStepsTime;
    }

    void MoveToward(const glm::vec3& vPosition) {
        if (m_NavAgent)
            m_NavAgent->setDestination(vPosition);
    }

    void RotateTowards(const eng::Transform& target) {
        const glm::vec3 to = target.position() - transform().position();
        // At the same position there is no direction, and normalising a zero vector would put NaN
        // into the rotation.
        if (glm::dot(to, to) <= 0.0f)
            return;
        const glm::vec3 dir = glm::normalize(to);
        const glm::quat look = glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f));
        // The share of the remaining turn made this frame: 0.02 s at a speed of 5 gives a tenth.
        // The clamp keeps a long frame from turning past the target.
        const float t = std::clamp(walker_detail::frameTime(*this) * fCurentRotSpeed, 0.0f, 1.0f);
        transform().setRotation(glm::slerp(transform().rotation(), look, t));
    }

    float GetDistanceFromTo(const glm::vec3& a, const glm::vec3& b) const { return glm::distance(a, b); }

    void TryDestroy() {
        if (!isDestroying())
            walker_detail::destroyWalker(*this);
    }

    // For the inspector and tests.
    float waitLength() const { return fTimeCounter_End; }
    const glm::vec3& currentTarget() const { return vCurWayPoint; }
    int walkDirection() const { return iWaypointCountDirect; }

protected:
    // Npc_AI walks back and forth when asked; Player_AI always loops.
    bool loops() const { return derived().loopsPath(); }

private:
    // The cast holds only when a class names itself as Derived, as Npc_AI and Player_AI do.
    Derived& derived() { return static_cast<Derived&>(*this); }
    const Derived& derived() const { return static_cast<const Derived&>(*this); }

    // The fallback when there is nowhere to walk, and the start of a walker with bUseWait set. The
    // state is set here, so onUpdate begins to count the wait on its next call.
    void standAndWait() {
        SetFreezeAgentState(true);
        bUseWait = true;
        derived().state() = S::kWait;
        fTimeCounter_End = 3.0f;
    }

    // Brings iCurWayPoint onto an entry with a node; false when the path has none.
    bool firstTargetUsable(const Waypoint_Union& path) {
        // A start index past the end falls back to entry 0: with 4 entries, 5 becomes 0.
        if (iCurWayPoint > iTotalWayPoint - 1) {
            iCurWayPoint = 0;
            iFirstWaypoint = 0;
        }
        return usableFrom(path, iCurWayPoint);
    }

    // iCurWayPoint changes only on success, but the search may turn iWaypointCountDirect in either
    // case, because it gets it by reference.
    bool usableFrom(const Waypoint_Union& path, int from, int reached = -1) {
        int skipped = 0;
        const std::optional<int> usable =
            UsableWaypointFrom(path, from, loops(), iWaypointCountDirect, skipped, reached);
        if (skipped > 0)
            walker_detail::reportOnce(*this, b_EmptyEntryReported,
                                      "its path has entries without a Waypoint_Node; it skips them");
        if (!usable)
            return false;
        iCurWayPoint = *usable;
        return true;
    }

    void stepWalk() {
        Derived& self = derived();
        Waypoint_Union* path = m_Waypoint_Union.get();
        // The distance is taken to the stored position, so a waypoint that moves after it was
        // targeted is not followed.
        if (path && GetDistanceFromTo(vCurWayPoint, transform().position()) < fWayPointDistCorrect) {
            const int w = iCurWayPoint;
            // Looked up before the index moves on, since the type of the waypoint just reached
            // decides below whether to wait.
            const Waypoint_Node* reached = WaypointAt(*path, w);
            if (iTotalWayPoint == 1 && !loops())
                walker_detail::reportOnce(
                    *this, b_SingleWaypointReported,
                    "it walks back and forth on a path of one waypoint; it keeps to it");
            // On 3 entries back and forth, index 2 with direction 1 gives 1 and turns the
            // direction to -1. usableFrom then searches on from that index.
            const int n = NextWaypointIndex(w, iTotalWayPoint, loops(), iWaypointCountDirect);
            if (!usableFrom(*path, n, w)) {
                standAndWait();
                return;
            }
            // The next leg is prepared before the waiting check, so index, target and destination
            // already point ahead while the walker waits.
            vCurWayPoint = WaypointAt(*path, iCurWayPoint)->t_Waypoint_Node->position();
            if (m_NavAgent)
                m_NavAgent->setDestination(vCurWayPoint);
            SetNavMeshSpeed(S::kWalk);
            // If the reached node is gone, the pointer is null and the walk simply goes on.
            if (reached && reached->en_WayPointType == enum_WayPointType::WAIPOINT_WAITING) {
                bFreezeAgent = true;
                SetFreezeAgentState(true);
                if (m_NavAgent)
                    m_NavAgent->setStopped(true);
                self.previousState() = S::kWalk;
                self.state() = S::kWait;
                self.tellAnimationSet(S::kWait);
            }
        }
        if (b_UseFootSteps)
            UpdateFootSteps();
    }

    // Kept as the walker's scene values; nothing reads them.
    [[maybe_unused]] float fCalmRotSpeed = 5.0f;
    [[maybe_unused]] float fFreezeAgentTime = 1.0f;
    glm::vec3 vCurWayPoint{0.0f};
    // +1 or -1 for the back-and-forth walk; NextWaypointIndex turns it at the ends.
    int iWaypointCountDirect = 1;
    [[maybe_unused]] glm::vec3 vStartPosition{0.0f};
    [[maybe_unused]] float fTimeCounter_02 = 0.0f;
    // Length of the current wait in seconds.
    float fTimeCounter_End = 10.0f;
    [[maybe_unused]] int iCounter_01 = 0;
    [[maybe_unused]] int iChangeStateDelay = 0;
    [[maybe_unused]] glm::vec3 vCurentShift{0.0f};

    // One flag for each kind of fault, so a condition met again and again does not fill the log.
    bool b_NegativeFirstReported = false;
    bool b_NoWaypointReported = false;
    bool b_SingleWaypointReported = false;
    bool b_EmptyEntryReported = false;
};

} // namespace game
