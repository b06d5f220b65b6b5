// The buttons that move between panels: open and close with the two-slot back-stack of
// GameBarManager, pause and resume by the engine's time scale, leave for the menu scene, start a run,
// quit, open a web page, and the press-and-hold area of the run. Each one binds itself to the button
// widget on its own object when it is created and acts only when that button's event arrives.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "ui/game_bar_manager.h"

#include <string>

namespace game {

class LevelHandler;

// Pause means both GameParameter.pause and a time scale of 0; resuming sets both back.
void pauseGame(eng::Engine* engine);
void resumeGame(eng::Engine* engine);

// A component that runs OnClick() when the button on its object is clicked.
class Menu_ClickHandler : public eng::Component {
public:
    void onCreate() override;
    virtual void OnClick() = 0;
};

class Menu_OpenPanel : public Menu_ClickHandler {
public:
    eng::Handle<eng::GameObject> OpenPanel;
    eng::Handle<eng::GameObject> ClosePanel_1; // the one remembered in the back-stack
    eng::Handle<eng::GameObject> ClosePanel_2;
    enumOpenPanel en_OpenPanelType = enumOpenPanel::PANEL_SELECT_DEFAULT;
    int iMemoryPanel = 0;

    void OnClick() override;
};

class Menu_ClosePanel : public Menu_ClickHandler {
public:
    eng::Handle<eng::GameObject> ClosePanel;

    void OnClick() override;
};

class Menu_Play : public Menu_ClickHandler {
public:
    eng::Handle<eng::GameObject> ClosePanel_1; // remembered in the back-stack
    eng::Handle<eng::GameObject> OpenPanel_1;
    eng::Handle<eng::GameObject> OpenPanel_2;
    int iMemoryPanel = 0;

    void OnClick() override;
};

// A marker on the play button; it has no behaviour of its own.
class Menu_PlayButton : public eng::Component {};

class Menu_ApplicationQuit : public Menu_ClickHandler {
public:
    void OnClick() override;
};

// Opens its address only through the engine, which refuses anything but http and https.
class Menu_OpenUrl : public Menu_ClickHandler {
public:
    std::string sUrlAdress;

    void OnClick() override;
};

// Toggles the run's tap flag on every press and every release of the button on its object. A
// release goes to the run that heard its press: the area is hidden (and so let go) as a level is
// entered, and that release must not toggle the new level's flag on.
class Menu_Acceleration : public eng::Component {
public:
    void onCreate() override;
    void OnPress(bool down);

private:
    eng::Handle<LevelHandler> m_PressedFor;
};

} // namespace game
