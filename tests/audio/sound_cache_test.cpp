// The sound cache in the data folder: written clip by clip after synthesis, used when whole, made again
// when not, and read on demand by the clips loaded from it.
#include "audio/sound_bank.h"
#include "platform/store/store_faults.h"
#include "support/pinned.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

using game::SoundBankLoad;

// FNV-1a over each 16-bit sample: a fingerprint of what a clip sounds like.
std::uint64_t fingerprint(std::span<const std::int16_t> samples) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int16_t s : samples)
        h = (h ^ static_cast<std::uint16_t>(s)) * 1099511628211ull;
    return h;
}

struct Fingerprint {
    std::string_view name;
    std::size_t samples;
    std::uint64_t value;
};

// Every clip as the game synthesised it when all clips were made and held at once; making them one
// long track at a time and writing them clip by clip must not change a single sample. A change to a
// recipe changes these on purpose, and a new sound needs its line: scripts/print-pins prints both.
constexpr Fingerprint kFingerprints[] = {
    {"SOUND_MENU_TOGLE", 4410, 0xb5e7f737cab7dfafull},
    {"SET_GAME", 33075, 0x12688f0631215dd0ull},
    {"START_GAME", 37485, 0xd7ed0d57aaaf8815ull},
    {"LEVEL_COMPLITE", 88200, 0x55cce91fff6d9e34ull},
    {"LEVEL_FAIL", 88200, 0x42f6e19aaffa67bbull},
    {"GAME_MISION_COMPLITE", 114660, 0x28b746ed1eb89934ull},
    {"HUD_RESULTS", 39690, 0x8ccc8db3108d2e7full},
    {"LOOT_COIN", 19845, 0xf86e3c005c208f8full},
    {"UFO_LAND", 26460, 0xd5a4dcb89f33208full},
    {"UFO_METAL", 50715, 0xa3d502c31b18ecc0ull},
    {"UFO_WOOD", 37485, 0xe99a41905db83f62ull},
    {"UFO_JUMP", 28665, 0x7312e0976c5c5e72ull},
    {"UFO_RECORDS", 105840, 0x7b80d872c67d8452ull},
    {"UFO_ENGINE", 44100, 0x4e9ad998020fdfc8ull},
    {"ROCKET_BOOSTER", 88200, 0xca0b8830ca37c50eull},
    {"LEVEL_MUSIK_START_AMBIENT", 793800, 0x8c43cb29fff5f96eull},
    {"LEVEL_MUSIK_AMBIENT", 1411200, 0xec395e3fdb23f973ull},
    {"LEVEL_MUSIK_THEME_01", 2116800, 0x27cfa7ebf0720d59ull},
    {"LEVEL_MUSIK_THEME_02", 2268000, 0x0d4f359b87c19f0dull},
    {"AMBIENT_BIRDS", 132300, 0xf8c0abf5ece4da6eull},
    {"AMBIENT_BELL", 220500, 0x8bebf32e52c2bdbaull},
    {"AMBIENT_WOODPECKER", 110250, 0x8652d1ffb835c815ull},
    {"AMBIENT_WIND", 220500, 0x255d46a4d8a7cdbeull},
    {"AMBIENT_WATER", 176400, 0x6b8a20a6ec0cdaaeull},
    {"AMBIENT_CROWD", 176400, 0x1d7895c4f1c9426cull},
};

const Fingerprint* pinnedFingerprint(std::string_view name) {
    const auto f = std::find_if(std::begin(kFingerprints), std::end(kFingerprints),
                                [name](const Fingerprint& x) { return x.name == name; });
    return f == std::end(kFingerprints) ? nullptr : f;
}

// Every sound of the table has its pinned fingerprint, and no pin is left without its sound.
void expectFingerprints(const eng::ClipLibrary& library, const char* how) {
    SCOPED_TRACE(how);
    const auto sounds = game::synthesisedSounds();
    EXPECT_EQ(std::size(kFingerprints), sounds.size())
        << "one pinned fingerprint per sound: a new sound needs its pin (scripts/print-pins), a sound "
           "that is gone takes its pin with it";
    ASSERT_EQ(library.size(), sounds.size());
    std::vector<std::int16_t> scratch;
    for (const game::SynthInfo& info : sounds) {
        const auto clip = library.find(info.name);
        ASSERT_TRUE(clip) << info.name;
        const auto samples = clip->read(scratch);
        const Fingerprint* pin = pinnedFingerprint(info.name);
        EXPECT_TRUE(pin) << info.name << " has no pinned fingerprint";
        EXPECT_EQ(samples.size(), pin ? pin->samples : 0u) << info.name;
        test::expectPinned((std::string("sound ") + info.name).c_str(), fingerprint(samples),
                           pin ? pin->value : 0u);
    }
}

void expectSameClips(const eng::ClipLibrary& a, const eng::ClipLibrary& b) {
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::int16_t> sa, sb;
    for (const game::SynthInfo& info : game::synthesisedSounds()) {
        const auto x = a.find(info.name), y = b.find(info.name);
        ASSERT_TRUE(x && y) << info.name;
        EXPECT_EQ(x->channels(), y->channels()) << info.name;
        EXPECT_EQ(x->frames(), y->frames()) << info.name;
        const auto px = x->read(sa), py = y->read(sb);
        ASSERT_FALSE(px.empty()) << info.name;
        EXPECT_TRUE(std::equal(px.begin(), px.end(), py.begin(), py.end())) << info.name;
    }
}

class SoundCache : public testing::Test {
protected:
    void TearDown() override { eng::store_faults::clear(); }
    std::filesystem::path file() const { return dir.path() / game::kSoundCacheFile; }
    test::TempDir dir;
};

TEST_F(SoundCache, EveryWayOfLoadingGivesThePinnedSamplesTheGameAlwaysHad) {
    eng::ClipLibrary withoutFolder, firstLaunch, fromCache;
    EXPECT_EQ(game::loadSoundBank(withoutFolder, {}), SoundBankLoad::Synthesised);
    expectFingerprints(withoutFolder, "without a folder");
    EXPECT_EQ(game::loadSoundBank(firstLaunch, dir.path()), SoundBankLoad::Synthesised);
    expectFingerprints(firstLaunch, "first launch");
    EXPECT_EQ(game::loadSoundBank(fromCache, dir.path()), SoundBankLoad::FromCache);
    expectFingerprints(fromCache, "from the cache");
    // Loaded clips stay in the file until an output needs them.
    for (const game::SynthInfo& info : game::synthesisedSounds())
        EXPECT_FALSE(fromCache.find(info.name)->resident()) << info.name;
}

TEST_F(SoundCache, WrittenOnceThenUsedAndMadeAgainWhenDamaged) {
    // Held in memory: the clips loaded from the file would hear the damage done to it in place below.
    eng::ClipLibrary reference;
    game::loadSoundBank(reference, {});
    eng::ClipLibrary made;
    EXPECT_EQ(game::loadSoundBank(made, dir.path()), SoundBankLoad::Synthesised);
    ASSERT_TRUE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
    EXPECT_EQ(made.size(), game::synthesisedSounds().size());

    eng::ClipLibrary cached;
    EXPECT_EQ(game::loadSoundBank(cached, dir.path()), SoundBankLoad::FromCache);
    expectSameClips(reference, made);
    expectSameClips(reference, cached);

    // One flipped sample in the middle of the music.
    auto bytes = test::readBytes(file());
    bytes[bytes.size() / 2] ^= 0x40;
    test::writeBytes(file(), bytes);
    eng::ClipLibrary afterFlip;
    EXPECT_EQ(game::loadSoundBank(afterFlip, dir.path()), SoundBankLoad::Synthesised);
    expectSameClips(reference, afterFlip);

    // A write cut short.
    bytes = test::readBytes(file());
    bytes.resize(bytes.size() - 1000);
    test::writeBytes(file(), bytes);
    eng::ClipLibrary afterCut;
    EXPECT_EQ(game::loadSoundBank(afterCut, dir.path()), SoundBankLoad::Synthesised);
    eng::ClipLibrary again;
    EXPECT_EQ(game::loadSoundBank(again, dir.path()), SoundBankLoad::FromCache) << "the cache was made again";
}

// Files that are not this build's cache, each of which must be made again and then used.
struct ForeignFile {
    const char* name;
    std::vector<std::uint8_t> (*make)(std::vector<std::uint8_t> good);
};

const ForeignFile kForeign[] = {
    {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(); }},
    {"header only", [](std::vector<std::uint8_t> good) { return (good.resize(70), good); }},
    // The header of the first format, whose single sum over everything came at the end.
    {"format 1", [](std::vector<std::uint8_t> good) { return (good[16] = 1, good); }},
    {"a clip's sum flipped",
     [](std::vector<std::uint8_t> good) { return (good[good.size() - 3] ^= 1, good); }},
    {"trailing bytes", [](std::vector<std::uint8_t> good) { return (good.push_back(0), good); }},
    // A sample count far beyond the file must be refused before anything that large is allocated.
    {"huge count",
     [](std::vector<std::uint8_t> good) {
         const std::string_view first = game::synthesisedSounds().front().name;
         const auto at = static_cast<std::size_t>(
             std::search(good.begin(), good.end(), first.begin(), first.end()) - good.begin());
         const std::int32_t huge = 0x7fffff00;
         std::memcpy(good.data() + at + first.size() + 4, &huge, sizeof huge);
         return good;
     }},
};

TEST_F(SoundCache, AnythingButAWholeCacheOfThisFormatIsMadeAgain) {
    {
        eng::ClipLibrary made;
        ASSERT_EQ(game::loadSoundBank(made, dir.path()), SoundBankLoad::Synthesised);
    }
    const auto good = test::readBytes(file());
    ASSERT_EQ(good[16], 2) << "the format number sits after the 16 bytes of the magic string";
    for (const ForeignFile& foreign : kForeign) {
        test::writeBytes(file(), foreign.make(good));
        eng::ClipLibrary library;
        EXPECT_EQ(game::loadSoundBank(library, dir.path()), SoundBankLoad::Synthesised) << foreign.name;
        EXPECT_EQ(library.size(), game::synthesisedSounds().size()) << foreign.name;
        EXPECT_EQ(test::readBytes(file()), good) << foreign.name << ": made again, byte for byte";
    }
}

TEST_F(SoundCache, AClipReadsTheFileItWasCheckedAgainstAndStaysSilentWhenThatChanges) {
    {
        eng::ClipLibrary made;
        ASSERT_EQ(game::loadSoundBank(made, dir.path()), SoundBankLoad::Synthesised);
    }
    eng::ClipLibrary library;
    ASSERT_EQ(game::loadSoundBank(library, dir.path()), SoundBankLoad::FromCache);
    const auto theme = library.find(game::kClipTheme02);
    std::vector<std::int16_t> scratch;
    const std::uint64_t before = fingerprint(theme->read(scratch));

    // A later launch replacing the file (here with garbage) does not reach the clips already loaded.
    const auto good = test::readBytes(file());
    test::writeBytes(dir.path() / "other", std::vector<std::uint8_t>(good.size(), 0x55));
    std::filesystem::rename(dir.path() / "other", file());
    EXPECT_EQ(fingerprint(theme->read(scratch)), before);

    // Damage to the very file the clip was checked against is silence, not noise.
    eng::ClipLibrary again;
    test::writeBytes(file(), good);
    ASSERT_EQ(game::loadSoundBank(again, dir.path()), SoundBankLoad::FromCache);
    // The last clip in the file: the one the byte below falls in.
    const auto clip = again.find(game::synthesisedSounds().back().name);
    const std::size_t frames = clip->frames();
    ASSERT_FALSE(clip->read(scratch).empty());
    {
        std::fstream inPlace(file(), std::ios::binary | std::ios::in | std::ios::out);
        inPlace.seekp(static_cast<std::streamoff>(good.size() - 4000));
        inPlace.put('\x7f');
    }
    EXPECT_TRUE(clip->read(scratch).empty());
    EXPECT_EQ(clip->frames(), frames) << "its length stays, so the game's timing does not change";
}

TEST_F(SoundCache, ACacheThatCannotBeSavedLeavesTheClipsInMemoryAndNoFile) {
    eng::store_faults::failAt(eng::store_faults::Op::sync, 1, ENOSPC);
    eng::ClipLibrary library;
    EXPECT_EQ(game::loadSoundBank(library, dir.path()), SoundBankLoad::Synthesised);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
    expectFingerprints(library, "kept in memory");
    for (const game::SynthInfo& info : game::synthesisedSounds())
        EXPECT_TRUE(library.find(info.name)->resident()) << info.name;

    eng::ClipLibrary next;
    EXPECT_EQ(game::loadSoundBank(next, dir.path()), SoundBankLoad::Synthesised);
    EXPECT_TRUE(std::filesystem::exists(file())) << "a later launch writes it";
}

} // namespace
