// The UI toolkit's shared state, owned by the engine: the language, the global UI sound volume, the
// text metrics, the window size, and the UI roots it lays out, routes pointers to and draws.
// Tested by tests/platform/ui/pointer_test.cpp (the pointers routed to the top-most widget, cancels, the UI
// volume), tests/platform/ui/focus_test.cpp (the keyboard's and a gamepad's focus) and
// tests/platform/ui/layout_test.cpp (roots by depth).
#pragma once

#include "platform/scene/object.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/geometry.h"
#include "platform/ui/localisation.h"
#include "platform/ui/text_measure.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class GameObject;
}

namespace eng::ui {

class DrawContext;
class UiRoot;
class Widget;

// Plays the UI's sounds (button clicks); the audio system provides it.
class UiSoundPlayer {
public:
    virtual ~UiSoundPlayer() = default;
    virtual void play(std::string_view sound, float volume) = 0;
};

class Toolkit {
public:
    Toolkit();
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    Localisation& localisation() { return m_localisation; }

    // Global volume of UI sounds, 0..1 (values outside are clamped, NaN counts as 0).
    float soundVolume() const { return m_soundVolume; }
    void setSoundVolume(float volume);
    // Not owned; null silences the UI.
    void setSoundPlayer(UiSoundPlayer* player) { m_soundPlayer = player; }
    UiSoundPlayer* soundPlayer() const { return m_soundPlayer; }
    // Plays `sound` at the global volume; nothing for an empty name, no player or volume 0.
    void playSound(std::string_view sound);

    const TextMeasure& textMeasure() const { return *m_measure; }
    // Not owned; null goes back to the headless fixed-advance metrics.
    void setTextMeasure(const TextMeasure* measure) { m_measure = measure ? measure : &m_fixedMeasure; }

    // The drawable size in pixels; pointer positions use the same pixels.
    glm::vec2 screenSize() const { return m_screenSize; }
    void setScreenSize(glm::vec2 size) { m_screenSize = glm::max(size, glm::vec2(0.0f)); }

    // Pointer input in window pixels. Mouse and each touch use their own pointer id. A press goes to
    // the top-most widget under it that takes the pointer, which then gets that pointer's moves and
    // its release.
    void pointerDown(int pointer, glm::vec2 position);
    void pointerMove(int pointer, glm::vec2 position);
    void pointerUp(int pointer, glm::vec2 position);
    // The pointer has left (a lifted finger, the mouse out of the window): it hovers nothing.
    void pointerLeave(int pointer);
    // Releases every pressed widget without a click and clears hovering (focus lost, app paused).
    void cancelPointers();

    // Places every widget under the active roots for the current window size.
    void layout();
    // Lays out, then returns the top-most widget under `position` that takes the pointer.
    Widget* widgetAt(glm::vec2 position);
    // Visible widgets in drawing order (back to front) as of the last layout; valid until objects are
    // destroyed, so call layout() first.
    std::span<Widget* const> drawOrder() const { return m_order; }
    // Whether `widget` was placed and visible in the last layout.
    bool laidOut(const Widget& widget) const;

    // Keys and gamepads. The focus rests on one of the controls a pointer could reach at their
    // centre, so what a panel's backdrop covers is out of its reach. When the focused control goes
    // or is covered, the focus returns to the one that had it before that layer came, else to the
    // top-most main control of what is shown; a focus the player did not choose moves to a main
    // control that comes up later (a results panel's held-back button). While a control that takes
    // the action key can be reached (the run's hold area), nothing has the focus and Press and
    // Release go to it.
    enum class Key : std::uint8_t { Up, Down, Left, Right, Next, Previous, Press, Release, Back };
    static_assert(static_cast<int>(Key::Right) - static_cast<int>(Key::Up) ==
                  static_cast<int>(Direction::Right) - static_cast<int>(Direction::Up));
    // True when the UI used the key, so the game must not act on it as well.
    bool navigate(Key key);
    // The focused control, laid out anew; null when there is none.
    Widget* focus();
    // What Enter, Space or A would press now: the control taking the action key, else the focus.
    Widget* keyTarget();
    // The controls the focus moves between, in the order Tab visits them (rows top to bottom, each
    // left to right), laid out anew; empty while a control that takes the action key is in reach.
    std::span<Widget* const> focusOrder();
    // The focus is drawn only once a key or a pad has been used; a pointer hides it again.
    bool focusShown() const { return m_focusShown; }
    void hideFocus() { m_focusShown = false; }
    // Lets go of a control held down by a key, without a click (focus lost).
    void cancelKeys();
    // The ring drawn round the focused control.
    Color focusColor{1.0f, 0.82f, 0.18f, 1.0f};

    // Lays out and rebuilds the draw list; the reference stays valid, the contents change each call.
    const DrawList& buildDrawList();
    const DrawList& drawList() const { return m_drawList; }

private:
    friend class UiRoot;
    struct Frame;
    struct Pointer {
        int id = 0;
        Handle<Widget> pressed;
        Handle<Widget> hovered;
    };

    void addRoot(UiRoot& root);
    void removeRoot(UiRoot& root);
    void layoutChildren(GameObject& parent, const Frame& frame);
    Widget* hitTest(glm::vec2 position) const;
    Pointer& pointer(int id);
    void setHover(Pointer& p, Widget* now);
    bool reachable(const Widget& w) const;
    // Collects the focus' candidates and the action-key taker from the last layout.
    void gatherFocus();
    Widget* resolveFocus();
    void setFocus(Widget* w, bool chosen);
    bool moveFocus(Direction direction);
    bool stepFocus(int step);
    Widget* mainControl() const;
    void drawFocusRing(DrawContext& context, const Widget& w) const;

    Localisation m_localisation;
    FixedAdvanceMeasure m_fixedMeasure;
    const TextMeasure* m_measure = &m_fixedMeasure;
    UiSoundPlayer* m_soundPlayer = nullptr;
    float m_soundVolume = 1.0f;
    glm::vec2 m_screenSize{1280.0f, 720.0f};

    std::vector<UiRoot*> m_roots; // in the order they were enabled
    std::vector<UiRoot*> m_rootOrder;
    std::vector<std::pair<GameObject*, Widget*>> m_siblings; // a stack of sibling ranges
    std::vector<Widget*> m_order;
    std::uint64_t m_layoutStamp = 0;
    std::vector<Pointer> m_pointers;

    Handle<Widget> m_focus;
    bool m_focusChosen = false; // moved there by the player, not picked for them
    bool m_focusHeld = false;   // m_focus was set: its handle going stale is a loss too
    bool m_focusShown = false;
    glm::vec2 m_focusAt{0.0f}; // centre of the last focused control
    bool m_hadFocus = false;
    std::vector<Handle<Widget>> m_focusHistory; // controls covered while focused, newest last
    std::vector<Widget*> m_candidates;          // in drawing order
    std::vector<Widget*> m_focusOrder;
    Widget* m_actionTaker = nullptr;
    Handle<Widget> m_keyPressed;

    DrawList m_drawList;
    std::vector<TextSpan> m_spans;
};

} // namespace eng::ui
