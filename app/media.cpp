/*
 * Readies sound, rumble and adverts on an existing engine: it loads or synthesises the clips and
 * logs the time taken, opens the devices unless the run is headless, and then configures the ad
 * service from the options.
 */
#include "app/media.h"

#include "ads/ads_handler.h"
#include "audio/sound_bank.h"
#include "platform/audio/audio.h"
#include "platform/haptics/haptics.h"
#include "platform/log/log.h"

#include <chrono>

namespace app {

void startMedia(eng::Engine& engine, const Options& options, const std::filesystem::path& cacheDir) {
    const auto started = std::chrono::steady_clock::now();
    const game::SoundBankLoad load = game::loadSoundBank(engine.audio().clips(), cacheDir);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    eng::log::info("sounds: {} clips {} in {:.0f} ms", engine.audio().clips().size(),
                   load == game::SoundBankLoad::FromCache ? "loaded" : "synthesised", ms);

    if (!options.headless) {
        engine.audio().openDevice();
        engine.haptics().setBackend(eng::makeSdlRumbleHaptics());
    }
    // An empty identifier means none was given, so the built-in one is used.
    engine.ads().configure(game::adServiceSettings(
        options.ads, options.adsGameId.empty() ? game::kAdsGameId : options.adsGameId));
}

} // namespace app
