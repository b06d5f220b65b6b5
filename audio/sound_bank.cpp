// The bank: every row of the sound table synthesised on a few threads into clips, and the clip tables
// the game plays its effects and music from.
#include "audio/sound_bank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace game {
namespace {

// How the compiler spells the enumerator V, read from its name for this function, which ends in
// "V = game::enumSoundType::LOOT_COIN]" (GCC adds "; ..." after it). A value that names no enumerator
// is shown as a cast, "(game::enumSoundType)13", and gives an empty name.
template <auto V> constexpr std::string_view enumeratorName() {
    std::string_view f = __PRETTY_FUNCTION__;
    const std::size_t at = f.find("V = ");
    if (at == std::string_view::npos)
        return "?";
    f = f.substr(at + 4);
    f = f.substr(0, f.find_first_of(";]"));
    if (f.starts_with('('))
        return {};
    return f.substr(f.rfind("::") + 2);
}

// Row i holds SynthSound i; the first kSoundTypeCount rows are the effects, row i named as the
// enumSoundType member of value i; and neither enum has a value past its rows.
template <std::size_t... I> constexpr bool rowsFollowTheEnums(std::index_sequence<I...>) {
    for (std::size_t i = 0; i < kSoundTable.size(); ++i)
        if (kSoundTable[i].sound != static_cast<SynthSound>(i) ||
            (kSoundTable[i].use == SoundUse::Effect) != (i < sizeof...(I)))
            return false;
    return ((enumeratorName<static_cast<enumSoundType>(I)>() == kSoundTable[I].name) && ...) &&
           enumeratorName<static_cast<enumSoundType>(sizeof...(I))>().empty() &&
           enumeratorName<static_cast<SynthSound>(kSoundTable.size())>().empty();
}

// The library finds clips by name, so no two rows may share one.
constexpr bool namesUnique() {
    for (std::size_t i = 0; i < kSoundTable.size(); ++i) {
        if (std::string_view(kSoundTable[i].name).empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(kSoundTable[i].name) == kSoundTable[j].name)
                return false;
    }
    return true;
}

static_assert(enumeratorName<enumSoundType::LOOT_COIN>() == "LOOT_COIN" &&
                  enumeratorName<static_cast<enumSoundType>(-7)>().empty(),
              "the compiler names enumerators as the checks below read them");
static_assert(rowsFollowTheEnums(std::make_index_sequence<kSoundTypeCount>{}),
              "one row per SynthSound at its index, effects first, each named as its enumSoundType member");
static_assert(namesUnique(), "every clip name once");

// The land's one-shots in table order, the names a level's pool may list.
constexpr auto kShotNames = [] {
    std::array<const char*, soundCount(SoundUse::LandShot)> names{};
    std::size_t n = 0;
    for (const SynthInfo& info : kSoundTable)
        if (info.use == SoundUse::LandShot)
            names[n++] = info.name;
    return names;
}();

} // namespace

std::span<const char* const> ambienceShotNames() {
    return kShotNames;
}

bool isAmbienceShotName(std::string_view name) {
    // The elements are C strings but the name is a string_view, so the comparison is by text and
    // not by address.
    return std::find(kShotNames.begin(), kShotNames.end(), name) != kShotNames.end();
}

RenderedSound renderSound(SynthSound sound) {
    return synthInfo(sound).recipe();
}

void synthesiseClips(const std::function<void(std::size_t index, eng::AudioClipPtr clip)>& made) {
    // A theme needs some 15 MB while it is played, so the two are made one after the other on this
    // thread; everything else is made beside them on the others, the two stereo ambiences (about 8 and
    // 5 MB) first since they take longest.
    std::vector<std::size_t> heavy, light;
    for (std::size_t i = 0; i < kSoundTable.size(); ++i)
        (kSoundTable[i].use == SoundUse::Theme ? heavy : light).push_back(i);
    std::reverse(heavy.begin(), heavy.end());
    std::stable_partition(light.begin(), light.end(),
                          [](std::size_t i) { return kSoundTable[i].channels == 2; });
    std::mutex lock; // `made` is called by one thread at a time
    const auto render = [&](std::size_t i) {
        const SynthInfo& info = kSoundTable[i];
        auto clip = [&] {
            RenderedSound r = info.recipe();
            return std::make_shared<const eng::AudioClip>(
                eng::AudioClip::fromFloat(info.name, r.channels, r.samples));
        }(); // the floats are freed before the clip is handed on
        const std::scoped_lock hold(lock);
        made(i, std::move(clip));
    };
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < light.size();)
            render(light[k]);
    };
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work);
        for (std::size_t i : heavy)
            render(i);
        work();
    } // joins
}

void addSynthesisedClips(eng::ClipLibrary& library) {
    std::vector<eng::AudioClipPtr> clips(kSoundTable.size());
    synthesiseClips([&clips](std::size_t index, eng::AudioClipPtr clip) { clips[index] = std::move(clip); });
    for (auto& clip : clips)
        library.add(std::move(clip));
}

std::vector<eng::AudioClipPtr> effectClipTable(const eng::ClipLibrary& library) {
    std::vector<eng::AudioClipPtr> table;
    for (const SynthInfo& info : kSoundTable)
        if (info.use == SoundUse::Effect)
            table.push_back(library.find(info.name));
    return table;
}

std::vector<eng::AudioClipPtr> musicClipTable(const eng::ClipLibrary& library) {
    // The position is the track number, so the order is fixed: the start ambience comes first, the
    // slot that LevelMusic::onStart plays once from its own table.
    return {library.find(kClipStartAmbient), library.find(kClipAmbient), library.find(kClipTheme01)};
}

} // namespace game
