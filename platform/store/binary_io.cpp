/*
 * Turns integers, doubles and strings into little-endian bytes and back. The writer appends to one
 * growing buffer, and the reader moves m_pos forward over a span it does not own. The bytes hold
 * no type tags, so values must be read in the order they were written. Reads check the remaining
 * length first, and once fail() has stored a message they stop touching the input.
 */
#include "platform/store/binary_io.h"

#include <bit>
#include <climits>
#include <stdexcept>

namespace eng {
namespace {

// A 32-bit length needs at most five 7-bit groups.
constexpr std::size_t kMaxPrefixBytes = 5;

template <typename Unsigned> void appendLittleEndian(std::vector<std::uint8_t>& out, Unsigned value) {
    // The lowest byte goes first whatever the host's order: 0x01020304 is appended as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

template <typename Unsigned> Unsigned loadLittleEndian(const std::uint8_t* bytes) {
    Unsigned value = 0;
    // Each byte is widened before the shift, because a promoted int could not be shifted by the 32
    // to 56 bits that a 64-bit value needs.
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        value |= static_cast<Unsigned>(static_cast<Unsigned>(bytes[i]) << (8 * i));
    return value;
}

} // namespace

void BinaryWriter::writeInt32(std::int32_t value) {
    appendLittleEndian(m_bytes, static_cast<std::uint32_t>(value));
}

void BinaryWriter::writeDouble(double value) {
    appendLittleEndian(m_bytes, std::bit_cast<std::uint64_t>(value));
}

void BinaryWriter::writeString(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        throw std::length_error("string too long for a 32-bit length prefix");
    auto length = static_cast<std::uint32_t>(text.size());
    // A length of 300 becomes 0xAC, its low seven bits with the high bit set, then 0x02. A length
    // of 0 skips the loop and still writes one zero byte.
    while (length >= 0x80) {
        m_bytes.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    m_bytes.push_back(static_cast<std::uint8_t>(length));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void BinaryReader::fail(std::string message) {
    if (ok())
        m_error = std::move(message);
}

bool BinaryReader::take(std::size_t count, const char* what) {
    if (!ok())
        return false;
    // Written as a subtraction because m_pos never passes the end, whereas m_pos + count could
    // wrap round.
    if (m_data.size() - m_pos < count) {
        fail("ends at byte " + std::to_string(m_data.size()) + " while reading " + what + " at byte " +
             std::to_string(m_pos));
        return false;
    }
    return true;
}

std::int32_t BinaryReader::readInt32() {
    if (!take(4, "a 4-byte integer"))
        return 0;
    const auto value = loadLittleEndian<std::uint32_t>(m_data.data() + m_pos);
    m_pos += 4;
    return static_cast<std::int32_t>(value);
}

double BinaryReader::readDouble() {
    if (!take(8, "an 8-byte number"))
        return 0.0;
    const auto bits = loadLittleEndian<std::uint64_t>(m_data.data() + m_pos);
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

std::string BinaryReader::readString() {
    if (!ok())
        return {};
    const std::size_t start = m_pos;
    // Five groups carry 35 bits, so the sum is kept in 64 bits and an oversized value reaches the
    // INT32_MAX check below uncut.
    std::uint64_t length = 0;
    std::size_t used = 0;
    for (;;) {
        if (used == kMaxPrefixBytes) {
            fail("malformed string length prefix at byte " + std::to_string(start));
            return {};
        }
        if (!take(1, "a string length prefix"))
            return {};
        const std::uint8_t byte = m_data[m_pos++];
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * used);
        ++used;
        if ((byte & 0x80) == 0)
            break;
    }
    if (length > static_cast<std::uint64_t>(INT32_MAX)) {
        fail("malformed string length prefix at byte " + std::to_string(start));
        return {};
    }
    if (m_data.size() - m_pos < length) {
        fail("string length " + std::to_string(length) + " at byte " + std::to_string(start) +
             " runs past the end (" + std::to_string(m_data.size()) + " bytes)");
        return {};
    }
    std::string text(reinterpret_cast<const char*>(m_data.data() + m_pos), static_cast<std::size_t>(length));
    m_pos += static_cast<std::size_t>(length);
    return text;
}

} // namespace eng
