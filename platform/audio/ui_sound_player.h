// Plays the UI toolkit's sounds (button clicks) through an audio source, by clip name from the
// engine's clip library, at the toolkit's global UI sound volume.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/toolkit.h"

namespace eng {

class UiSoundPlayerComponent : public Component, public ui::UiSoundPlayer {
public:
    // The source the sounds play on; set by the scene builder.
    Handle<AudioSource> source;

    void play(std::string_view sound, float volume) override;

    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
