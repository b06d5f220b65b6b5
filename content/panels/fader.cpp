// The screen fader: a dark layer that uncovers each scene as it comes and one that covers the screen
// before the next, over everything else.
// Tested through tests/content/screens_test.cpp (each scene uncovered as it comes; the pause's main menu
// button covers the screen before the reload) and the pinned tree in tests/content/screen_builder_test.cpp.
#include "content/panels/panels.h"
#include "content/ui_kit.h"

#include "platform/ui/tween.h"
#include "ui/menu_gauges.h"

namespace content::panels {

namespace {

using eng::GameObject;
using namespace game::palette;
using namespace kit;

// A full-screen layer of the fader, faded by its own tween.
struct FadeDef {
    const char* name;
    Color color;
    float from;
    float to;
    float duration;
    eng::ui::Curve curve;
};
struct FadeLayer {
    eng::ui::Sprite& sprite;
    eng::ui::TweenAlpha& tween;
};

FadeLayer fadeLayer(GameObject& faderObject, const FadeDef& def) {
    auto& layer = add<eng::ui::Sprite>(faderObject, def.name);
    fillParent(layer);
    layer.color = def.color;
    auto& tween = quietTween<eng::ui::TweenAlpha>(layer.gameObject());
    tween.from = def.from;
    tween.to = def.to;
    tween.duration = def.duration;
    tween.curve = def.curve;
    tween.ignoreTimeScale = true;
    return FadeLayer{layer, tween};
}

} // namespace

void buildFader(PanelContext& s) {
    GameObject& faderObject = panel(s.root, {.name = "Fader", .depth = kFaderDepth}).gameObject();
    auto& fader = faderObject.addComponent<game::Menu_ScreenFader>();
    eng::Handle<game::Menu_ScreenFader> handle(&fader);

    const FadeLayer out = fadeLayer(faderObject, {.name = "FadeOut",
                                                  .color = kNavy,
                                                  .from = 1.0f,
                                                  .to = 0.0f,
                                                  .duration = 0.6f,
                                                  .curve = eng::ui::Curve::EaseIn});
    out.tween.onFinished.add([handle] {
        if (handle)
            handle->FadeOutFinished();
    });

    const FadeLayer in = fadeLayer(faderObject, {.name = "FadeIn",
                                                 .color = {kNavy.r, kNavy.g, kNavy.b, 0.0f},
                                                 .from = 0.0f,
                                                 .to = 1.0f,
                                                 .duration = 0.5f,
                                                 .curve = eng::ui::Curve::EaseOut});
    in.sprite.blocksPointer = true; // nothing is pressed while the screen goes dark
    in.tween.onFinished.add([handle] {
        if (handle)
            handle->FadeInFinished();
    });
    in.sprite.gameObject().setActive(false);

    fader.m_FadeOut = &out.sprite.gameObject();
    fader.m_FadeIn = &in.sprite.gameObject();
    s.bar.m_ScreenFader = &faderObject;
}

} // namespace content::panels
