// The sound cache in the data folder: written after synthesis, used when whole, made again when not.
#include "audio/sound_bank.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using game::SoundBankLoad;

void expectSameClips(const eng::ClipLibrary& a, const eng::ClipLibrary& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const game::SynthInfo& info : game::synthesisedSounds()) {
        const auto x = a.find(info.name), y = b.find(info.name);
        ASSERT_TRUE(x && y) << info.name;
        EXPECT_EQ(x->channels(), y->channels()) << info.name;
        EXPECT_TRUE(x->samples() == y->samples()) << info.name;
    }
}

TEST(SoundCache, WrittenOnceThenUsedAndMadeAgainWhenDamaged) {
    test::TempDir dir;
    const auto file = dir.path() / game::kSoundCacheFile;

    eng::ClipLibrary made;
    EXPECT_EQ(game::loadSoundBank(made, dir.path()), SoundBankLoad::Synthesised);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_EQ(made.size(), game::synthesisedSounds().size());

    eng::ClipLibrary cached;
    EXPECT_EQ(game::loadSoundBank(cached, dir.path()), SoundBankLoad::FromCache);
    expectSameClips(made, cached);

    // One flipped sample in the middle of the music.
    auto bytes = test::readBytes(file);
    bytes[bytes.size() / 2] ^= 0x40;
    test::writeBytes(file, bytes);
    eng::ClipLibrary afterFlip;
    EXPECT_EQ(game::loadSoundBank(afterFlip, dir.path()), SoundBankLoad::Synthesised);
    expectSameClips(made, afterFlip);

    // A write cut short.
    bytes = test::readBytes(file);
    bytes.resize(bytes.size() - 1000);
    test::writeBytes(file, bytes);
    eng::ClipLibrary afterCut;
    EXPECT_EQ(game::loadSoundBank(afterCut, dir.path()), SoundBankLoad::Synthesised);
    eng::ClipLibrary again;
    EXPECT_EQ(game::loadSoundBank(again, dir.path()), SoundBankLoad::FromCache) << "the cache was made again";
}

TEST(SoundCache, NoFolderMeansNoCache) {
    eng::ClipLibrary library;
    EXPECT_EQ(game::loadSoundBank(library, {}), SoundBankLoad::Synthesised);
    EXPECT_EQ(library.size(), game::synthesisedSounds().size());
}

} // namespace
