// The cache of synthesised clips in the data folder. It is keyed by a fingerprint of the synthesis
// sources, so any change to a recipe makes the next launch synthesise afresh. A damaged or foreign file
// is simply made again; it holds nothing of the player's.
#include "audio/sound_bank.h"

#include "platform/log/log.h"
#include "platform/store/binary_io.h"
#include "platform/store/files.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef BOOSTRUN_SOUND_RECIPES
#define BOOSTRUN_SOUND_RECIPES "unknown"
#endif

namespace game {
namespace {

constexpr std::int32_t kFormat = 1;
constexpr std::string_view kMagic = "boostrun sounds";

static_assert(std::endian::native == std::endian::little, "the cache stores samples in host order");

// 64-bit FNV-1a over 8-byte words: fast enough for megabytes of samples, and any torn write shows.
std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < bytes.size(); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

std::vector<std::uint8_t> encode(const eng::ClipLibrary& library) {
    eng::BinaryWriter header;
    header.writeString(kMagic);
    header.writeInt32(kFormat);
    header.writeString(BOOSTRUN_SOUND_RECIPES);
    header.writeInt32(static_cast<std::int32_t>(synthesisedSounds().size()));
    std::vector<std::uint8_t> out(header.bytes());
    for (const SynthInfo& info : synthesisedSounds()) {
        const eng::AudioClipPtr clip = library.find(info.name);
        eng::BinaryWriter entry;
        entry.writeString(info.name);
        entry.writeInt32(clip ? clip->channels() : 1);
        entry.writeInt32(clip ? static_cast<std::int32_t>(clip->samples().size()) : 0);
        out.insert(out.end(), entry.bytes().begin(), entry.bytes().end());
        if (clip) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(clip->samples().data());
            out.insert(out.end(), raw, raw + clip->samples().size() * sizeof(std::int16_t));
        }
    }
    const std::uint64_t sum = checksum(out);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&sum);
    out.insert(out.end(), raw, raw + sizeof sum);
    return out;
}

// Empty when the bytes are not a whole cache of this build's sounds.
std::vector<eng::AudioClipPtr> decode(std::span<const std::uint8_t> bytes, std::string& why) {
    if (bytes.size() < sizeof(std::uint64_t)) {
        why = "too short";
        return {};
    }
    const auto body = bytes.first(bytes.size() - sizeof(std::uint64_t));
    std::uint64_t stored;
    std::memcpy(&stored, bytes.data() + body.size(), sizeof stored);
    if (stored != checksum(body)) {
        why = "checksum mismatch";
        return {};
    }
    eng::BinaryReader in(body);
    if (in.readString() != kMagic || in.readInt32() != kFormat) {
        why = "not a sound cache of this format";
        return {};
    }
    if (in.readString() != BOOSTRUN_SOUND_RECIPES) {
        why = "made from other recipes";
        return {};
    }
    const auto sounds = synthesisedSounds();
    if (in.readInt32() != static_cast<std::int32_t>(sounds.size())) {
        why = "a different set of sounds";
        return {};
    }
    std::vector<eng::AudioClipPtr> clips;
    std::size_t pos = in.position();
    for (const SynthInfo& info : sounds) {
        eng::BinaryReader entry(body.subspan(pos));
        const std::string name = entry.readString();
        const std::int32_t channels = entry.readInt32();
        const std::int32_t count = entry.readInt32();
        pos += entry.position();
        const std::size_t byteCount = static_cast<std::size_t>(count < 0 ? 0 : count) * sizeof(std::int16_t);
        if (!entry.ok() || name != info.name || channels != info.channels || count <= 0 ||
            byteCount > body.size() - pos) {
            why = "damaged entry for " + std::string(info.name);
            return {};
        }
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
        std::memcpy(samples.data(), body.data() + pos, byteCount);
        pos += byteCount;
        clips.push_back(std::make_shared<const eng::AudioClip>(name, channels, std::move(samples)));
    }
    if (pos != body.size()) {
        why = "trailing bytes";
        return {};
    }
    return clips;
}

} // namespace

SoundBankLoad loadSoundBank(eng::ClipLibrary& library, const std::filesystem::path& cacheDir) {
    const std::filesystem::path file =
        cacheDir.empty() ? std::filesystem::path() : cacheDir / kSoundCacheFile;
    if (!file.empty()) {
        const eng::ReadResult read = eng::readWholeFile(file);
        if (read.bytes) {
            std::string why;
            std::vector<eng::AudioClipPtr> clips = decode(*read.bytes, why);
            if (!clips.empty()) {
                for (auto& clip : clips)
                    library.add(std::move(clip));
                return SoundBankLoad::FromCache;
            }
            eng::log::info("sounds: cache {} not used ({}); synthesising", file.string(), why);
        } else if (!read.missing) {
            eng::log::info("sounds: cache {} unreadable ({}); synthesising", file.string(), read.error);
        }
    }
    addSynthesisedClips(library);
    if (!file.empty()) {
        // No sync: a torn cache fails its checksum next time and is simply made again.
        const std::vector<std::uint8_t> bytes = encode(library);
        const std::filesystem::path temp = file.string() + ".tmp";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        std::error_code ec;
        if (out)
            std::filesystem::rename(temp, file, ec);
        if (!out || ec) {
            std::filesystem::remove(temp, ec);
            eng::log::info("sounds: cache {} cannot be written; the next launch synthesises again",
                           file.string());
        }
    }
    return SoundBankLoad::Synthesised;
}

} // namespace game
