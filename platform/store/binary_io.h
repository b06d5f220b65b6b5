// Little-endian binary records: a writer that appends to a byte buffer and a bounded reader that never
// reads past the end of its input. The byte order is fixed, not the host's, so files move between machines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class BinaryWriter {
public:
    void writeInt32(std::int32_t value);
    // IEEE-754 64-bit, little-endian.
    void writeDouble(double value);
    // Byte count as a 7-bit variable-length integer (lowest group first, high bit on every byte but the
    // last), then the UTF-8 bytes with no terminator. Text longer than INT32_MAX bytes throws length_error.
    void writeString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads values back in order. The first failure is kept: ok() turns false, error() says where and why,
// and every later read returns 0 or an empty string without touching the input.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::int32_t readInt32();
    double readDouble();
    std::string readString();

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Offset of the next unread byte.
    std::size_t position() const { return m_pos; }

private:
    bool take(std::size_t count, const char* what);
    void fail(std::string message);

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    std::string m_error;
};

} // namespace eng
