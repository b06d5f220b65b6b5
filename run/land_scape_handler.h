// Keeps only the land patches near the vehicle alive: at start it hides the patches beyond the front
// line and removes those behind the back line; once per f_UpdateTime of game clock it moves both lines
// with the point that stands for the vehicle, removes the start patches that fell behind, moves the
// looping patches that fell behind 256 units forward, and shows the patches that came within the front
// line.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

#include <vector>

namespace game {

class LandScapeHandler : public eng::Component {
public:
    // Indices below this are the start patches, used once; from it on the patches loop.
    static constexpr int kStartPatchCount = 38;
    // How far a looping patch moves when it falls behind: the span of all the looping patches.
    static constexpr float kLoopSpan = 256.0f;

    // The land patches in track order. A removed patch's entry is cleared, so it is never read again.
    std::vector<eng::Handle<eng::GameObject>> m_LandPatchList;
    // One flag per patch: shown, or recycled in front. Rebuilt before the first frame.
    std::vector<bool> m_LandPatchEnable;
    // The point whose z the lines follow (the camera rig's copy of the vehicle, then of the driver).
    eng::Handle<eng::GameObject> m_CurentUfoPoint;
    int i_From = 0; // first patch not yet removed; scans start here
    int i_To = 0;   // number of patches; scans end before it
    float f_BackLineShift = -20.0f;
    float f_FrontLineShift = 190.0f; // from the back line
    float f_BackLine = -20.0f;
    float f_FrontLine = 170.0f;
    float f_UpdateTime = 1.0f; // seconds of game clock between scans

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // What the inspector shows; kept up to date by the set-up and every scan.
    struct Counts {
        int shown = 0;
        int hidden = 0;
        int removed = 0;
    };
    const Counts& counts() const { return m_counts; }
    double nextUpdateTime() const { return f_NextUpdateTime; }

private:
    void MoveLines();
    // Hides the patch, destroys it (at frame end) and forgets it; i_From moves past it.
    void Remove(int index, eng::GameObject& patch);
    void Publish();

    double f_NextUpdateTime = 1.0;
    Counts m_counts;
};

} // namespace game
