// The cache of synthesised clips in the data folder. It is keyed by a fingerprint of the synthesis
// sources, so any change to a recipe makes the next launch synthesise afresh. A damaged, old or foreign
// file is simply made again; it holds nothing of the player's.
//
// The file is a header and one entry per clip, each entry with its own checksum: it is written clip by
// clip and checked clip by clip, so neither needs the whole file in memory. Clips loaded from it stay
// in the file and are read (and checked again) only when an output needs their samples.
#include "audio/sound_bank.h"

#include "platform/log/log.h"
#include "platform/store/binary_io.h"
#include "platform/store/files.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#ifndef BOOSTRUN_SOUND_RECIPES
#define BOOSTRUN_SOUND_RECIPES "unknown"
#endif

namespace game {
namespace {

// Format 1 held one checksum over the whole file, so it could only be checked whole; it is made again.
constexpr std::int32_t kFormat = 2;
constexpr std::string_view kMagic = "boostrun sounds";
constexpr std::size_t kLongestString = 256;
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;

static_assert(std::endian::native == std::endian::little, "the cache stores samples in host order");

// 64-bit FNV-1a over 8-byte words, going on from `h`: fast enough for megabytes of samples, and any
// torn write shows. Pieces fed one after another give the sum of the whole when all but the last are
// whole words.
std::uint64_t checksum(std::span<const std::uint8_t> bytes, std::uint64_t h = kFnvOffset) {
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

std::span<const std::uint8_t> asBytes(std::span<const std::int16_t> samples) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()};
}

std::vector<std::uint8_t> header() {
    eng::BinaryWriter out;
    out.writeString(kMagic);
    out.writeInt32(kFormat);
    out.writeString(BOOSTRUN_SOUND_RECIPES);
    out.writeInt32(static_cast<std::int32_t>(synthesisedSounds().size()));
    return out.bytes();
}

// An entry's name, channels and sample count; its checksum starts from the sum of these bytes.
std::vector<std::uint8_t> entryHead(std::string_view name, std::int32_t channels, std::int32_t count) {
    eng::BinaryWriter out;
    out.writeString(name);
    out.writeInt32(channels);
    out.writeInt32(count);
    return out.bytes();
}

// The cache file opened for reading, shared by the clips read from it: the descriptor keeps the file
// they were checked against even if a later launch replaces it.
class CacheFile {
public:
    // Non-blocking: a FIFO in its place would otherwise hold the start-up for ever.
    explicit CacheFile(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
        if (m_fd < 0) {
            m_missing = errno == ENOENT || errno == ENOTDIR;
            m_error = std::strerror(errno);
            return;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            m_error = std::strerror(errno);
        else if (!S_ISREG(info.st_mode))
            m_error = "not a file";
        else
            m_size = static_cast<std::uint64_t>(info.st_size);
    }
    ~CacheFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    bool opened() const { return m_error.empty(); }
    bool missing() const { return m_missing; }
    const std::string& error() const { return m_error; }
    std::uint64_t size() const { return m_size; }

    bool readAt(std::uint64_t offset, void* out, std::size_t n) const {
        if (offset > m_size || n > m_size - offset)
            return false;
        auto* to = static_cast<std::uint8_t*>(out);
        while (n > 0) {
            const ssize_t got = ::pread(m_fd, to, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // The checksum of `n` bytes from `offset`, read a piece at a time.
    std::optional<std::uint64_t> sum(std::uint64_t offset, std::uint64_t n, std::uint64_t h) const {
        std::vector<std::uint8_t> piece(std::min<std::uint64_t>(n, 1u << 16)); // a whole number of words
        while (n > 0) {
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(n, piece.size()));
            if (!readAt(offset, piece.data(), take))
                return std::nullopt;
            h = checksum(std::span(piece).first(take), h);
            offset += take;
            n -= take;
        }
        return h;
    }

private:
    int m_fd;
    std::uint64_t m_size = 0;
    bool m_missing = false;
    std::string m_error;
};

// Reads the values BinaryWriter writes, from a position in the cache file.
class Cursor {
public:
    Cursor(const CacheFile& file, std::uint64_t pos) : m_file(file), m_pos(pos) {}
    bool ok() const { return m_ok; }
    std::uint64_t position() const { return m_pos; }
    void skip(std::uint64_t n) {
        if (n > m_file.size() - m_pos)
            m_ok = false;
        else
            m_pos += n;
    }

    std::int32_t readInt32() {
        std::uint8_t b[4] = {};
        bytes(b, sizeof b);
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::uint64_t readUint64() {
        std::uint64_t v = 0;
        bytes(&v, sizeof v);
        return v;
    }
    std::string readString() {
        std::uint32_t length = 0;
        for (int shift = 0; m_ok; shift += 7) {
            std::uint8_t b = 0;
            bytes(&b, 1);
            if (shift > 28)
                m_ok = false;
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        if (!m_ok || length > kLongestString) {
            m_ok = false;
            return {};
        }
        std::string text(length, '\0');
        bytes(text.data(), length);
        return m_ok ? text : std::string();
    }

private:
    void bytes(void* out, std::size_t n) {
        if (m_ok && m_file.readAt(m_pos, out, n))
            m_pos += n;
        else
            m_ok = false;
    }

    const CacheFile& m_file;
    std::uint64_t m_pos;
    bool m_ok = true;
};

// Where one clip's samples are in the cache, and the sum they must give.
struct Entry {
    const SynthInfo* info;
    std::uint64_t samplesAt;
    std::int32_t count;
    std::uint64_t headSum;
    std::uint64_t sum;
};

eng::AudioClipPtr clipFromFile(std::shared_ptr<const CacheFile> file, const Entry& e) {
    const auto frames = static_cast<std::size_t>(e.count) / static_cast<std::size_t>(e.info->channels);
    auto reader = [file = std::move(file), e](std::vector<std::int16_t>& out) {
        out.resize(static_cast<std::size_t>(e.count));
        const std::span<const std::int16_t> samples(out);
        if (!file->readAt(e.samplesAt, out.data(), samples.size_bytes()) ||
            checksum(asBytes(samples), e.headSum) != e.sum) {
            eng::log::warn("sounds: {} changed in the cache since it was loaded; it stays silent",
                           e.info->name);
            return false;
        }
        return true;
    };
    return std::make_shared<const eng::AudioClip>(e.info->name, e.info->channels, frames, std::move(reader));
}

// Every entry, checked against its sum; empty (with the reason in `why`) unless the file holds exactly
// this build's sounds and nothing more.
std::vector<Entry> checkedEntries(const CacheFile& file, std::string& why) {
    Cursor in(file, 0);
    if (in.readString() != kMagic || in.readInt32() != kFormat || !in.ok()) {
        why = "not a sound cache of this format";
        return {};
    }
    if (in.readString() != BOOSTRUN_SOUND_RECIPES) {
        why = "made from other recipes";
        return {};
    }
    const auto sounds = synthesisedSounds();
    if (in.readInt32() != static_cast<std::int32_t>(sounds.size()) || !in.ok()) {
        why = "a different set of sounds";
        return {};
    }
    std::vector<Entry> entries;
    for (const SynthInfo& info : sounds) {
        const std::uint64_t headAt = in.position();
        const std::string name = in.readString();
        const std::int32_t channels = in.readInt32();
        const std::int32_t count = in.readInt32();
        const std::uint64_t samplesAt = in.position();
        const std::uint64_t byteCount =
            static_cast<std::uint64_t>(count < 0 ? 0 : count) * sizeof(std::int16_t);
        in.skip(byteCount);
        const std::uint64_t stored = in.readUint64();
        if (!in.ok() || name != info.name || channels != info.channels || count <= 0 ||
            count % channels != 0) {
            why = "damaged entry for " + std::string(info.name);
            return {};
        }
        std::vector<std::uint8_t> head(samplesAt - headAt);
        const auto headSum =
            file.readAt(headAt, head.data(), head.size()) ? checksum(head) : std::optional<std::uint64_t>();
        const auto sum = headSum ? file.sum(samplesAt, byteCount, *headSum) : std::nullopt;
        if (!sum || *sum != stored) {
            why = "checksum mismatch in " + std::string(info.name);
            return {};
        }
        entries.push_back(Entry{&info, samplesAt, count, *headSum, stored});
    }
    if (in.position() != file.size()) {
        why = "trailing bytes";
        return {};
    }
    return entries;
}

// Synthesises every clip into the library and writes the cache clip by clip as they are done, in
// the list's order; once the cache is safely in place, the library's clips are read from it instead.
void synthesiseAndWrite(eng::ClipLibrary& library, const std::filesystem::path& file) {
    const auto sounds = synthesisedSounds();
    eng::AtomicFileWriter writer(file);
    writer.write(header());
    std::uint64_t written = header().size();
    std::vector<eng::AudioClipPtr> clips(sounds.size());
    std::vector<Entry> entries;
    synthesiseClips([&](std::size_t index, eng::AudioClipPtr clip) {
        clips[index] = std::move(clip);
        // Clips finished out of order wait until those before them are written.
        while (entries.size() < clips.size() && clips[entries.size()]) {
            const eng::AudioClip& c = *clips[entries.size()];
            const std::vector<std::uint8_t> head =
                entryHead(c.name(), c.channels(), static_cast<std::int32_t>(c.samples().size()));
            const std::uint64_t headSum = checksum(head);
            const std::uint64_t sum = checksum(asBytes(c.samples()), headSum);
            writer.write(head);
            writer.write(asBytes(c.samples()));
            writer.write({reinterpret_cast<const std::uint8_t*>(&sum), sizeof sum});
            entries.push_back(Entry{&sounds[entries.size()], written + head.size(),
                                    static_cast<std::int32_t>(c.samples().size()), headSum, sum});
            written += head.size() + c.samples().size() * sizeof(std::int16_t) + sizeof sum;
        }
    });
    // The worker threads' allocators keep the freed scratch of synthesis for reuse that never comes:
    // it goes back to the system now rather than staying resident for the whole game.
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    const eng::IoResult saved = writer.commit();
    auto cache = saved.ok ? std::make_shared<const CacheFile>(file) : nullptr;
    if (!cache || !cache->opened() || cache->size() != written) {
        // Kept in memory: the next launch synthesises again.
        eng::log::info("sounds: cache {} cannot be written ({}); the next launch synthesises again",
                       file.string(), saved.ok ? "it cannot be read back" : saved.error);
        for (auto& clip : clips)
            library.add(std::move(clip));
        return;
    }
    for (const Entry& e : entries)
        library.add(clipFromFile(cache, e));
}

} // namespace

SoundBankLoad loadSoundBank(eng::ClipLibrary& library, const std::filesystem::path& cacheDir) {
    if (cacheDir.empty()) {
        addSynthesisedClips(library);
        return SoundBankLoad::Synthesised;
    }
    const std::filesystem::path file = cacheDir / kSoundCacheFile;
    auto cache = std::make_shared<const CacheFile>(file);
    if (cache->opened()) {
        std::string why;
        const std::vector<Entry> entries = checkedEntries(*cache, why);
        if (!entries.empty()) {
            for (const Entry& e : entries)
                library.add(clipFromFile(cache, e));
            return SoundBankLoad::FromCache;
        }
        eng::log::info("sounds: cache {} not used ({}); synthesising", file.string(), why);
    } else if (!cache->missing()) {
        eng::log::info("sounds: cache {} unreadable ({}); synthesising", file.string(), cache->error());
    }
    cache.reset();
    synthesiseAndWrite(library, file);
    return SoundBankLoad::Synthesised;
}

} // namespace game
