/*
 * Registers itself with the toolkit while enabled and turns a sound name into a one-shot on its
 * source. All sounds share that one source, so a new one cuts off the last.
 */
#include "platform/audio/ui_sound_player.h"

#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace eng {

void UiSoundPlayerComponent::play(std::string_view sound, float volume) {
    Audio* audio = scene().services().find<Audio>();
    AudioSource* s = source.get();
    if (!audio || !s)
        return;
    // The volume goes in as the one-shot's scale, so it multiplies the source's own volume.
    if (AudioClipPtr clip = audio->clips().find(sound))
        s->playOneShot(std::move(clip), volume);
    else
        log::debug("ui sound \"{}\" has no clip", sound);
}

void UiSoundPlayerComponent::onEnable() {
    if (ui::Toolkit* toolkit = scene().services().find<ui::Toolkit>())
        toolkit->setSoundPlayer(this);
}

void UiSoundPlayerComponent::onDisable() {
    // Only if still ours: a later player may have taken over.
    if (ui::Toolkit* toolkit = scene().services().find<ui::Toolkit>();
        toolkit && toolkit->soundPlayer() == this)
        toolkit->setSoundPlayer(nullptr);
}

} // namespace eng
