#include "platform/audio/ui_sound_player.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace eng {

void UiSoundPlayerComponent::play(std::string_view sound, float volume) {
    Engine* e = engine();
    AudioSource* s = source.get();
    if (!e || !s)
        return;
    if (AudioClipPtr clip = e->audio().clips().find(sound))
        s->playOneShot(std::move(clip), volume);
    else
        log::debug("ui sound \"{}\" has no clip", sound);
}

void UiSoundPlayerComponent::onEnable() {
    if (Engine* e = engine())
        e->ui().setSoundPlayer(this);
}

void UiSoundPlayerComponent::onDisable() {
    // Only if still ours: a later player may have taken over.
    if (Engine* e = engine(); e && e->ui().soundPlayer() == this)
        e->ui().setSoundPlayer(nullptr);
}

} // namespace eng
