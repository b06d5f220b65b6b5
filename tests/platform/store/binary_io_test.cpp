/*
 * Pins down the byte format that eng::BinaryWriter produces and how eng::BinaryReader behaves when
 * the bytes are short or malformed. The format tests compare the written bytes with literals
 * before reading them back, so a mistake shared by both sides cannot cancel out. The failure tests
 * rest on one contract: the first failed read clears ok(), sets error(), and makes that read and
 * the later ones return 0, 0.0 or an empty string. The last tests push this contract through all
 * the truncations of a sample record and through random buffers.
 */
#include "platform/store/binary_io.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each value is checked as literal bytes, lowest byte first: 768 is 0x300, so it must come out as
// 00 03 00 00. INT32_MIN and -1 cover the sign bit and the two's complement pattern.
TEST(BinaryWriter, NumbersAreLittleEndianWhateverTheHost) {
    struct IntCase {
        std::int32_t value;
        Bytes bytes;
    };
    for (const auto& c :
         {IntCase{0x12345678, {0x78, 0x56, 0x34, 0x12}}, IntCase{-1, {0xFF, 0xFF, 0xFF, 0xFF}},
          IntCase{INT32_MIN, {0x00, 0x00, 0x00, 0x80}}, IntCase{768, {0x00, 0x03, 0x00, 0x00}}}) {
        eng::BinaryWriter writer;
        writer.writeInt32(c.value);
        EXPECT_EQ(writer.bytes(), c.bytes) << c.value;
        eng::BinaryReader reader(writer.bytes());
        EXPECT_EQ(reader.readInt32(), c.value);
    }

    struct DoubleCase {
        double value;
        Bytes bytes;
    };
    // 1.333f is widened to double first, which leaves the low 29 bits zero, hence the leading 00
    // 00 00 C0. 18.0 is 0x4032000000000000, so its two non-zero bytes come last.
    for (const auto& c :
         {DoubleCase{static_cast<double>(1.333f), {0x00, 0x00, 0x00, 0xC0, 0xF7, 0x53, 0xF5, 0x3F}},
          DoubleCase{18.0, {0, 0, 0, 0, 0, 0, 0x32, 0x40}}, DoubleCase{-0.0, {0, 0, 0, 0, 0, 0, 0, 0x80}}}) {
        eng::BinaryWriter writer;
        writer.writeDouble(c.value);
        EXPECT_EQ(writer.bytes(), c.bytes) << c.value;
        eng::BinaryReader reader(writer.bytes());
        // Compared as bit patterns because -0.0 == 0.0 holds for doubles, and a lost sign would
        // otherwise go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(reader.readDouble()), std::bit_cast<std::uint64_t>(c.value));
    }
}

struct PrefixCase {
    std::size_t length;
    Bytes prefix;
};

class StringPrefix : public testing::TestWithParam<PrefixCase> {};

// The length goes in front of the text in groups of seven bits, with the high bit of a byte saying
// that another follows. For 128 the low seven bits are 0, giving 0x80, and the remaining 1 gives
// 0x01.
TEST_P(StringPrefix, IsSevenBitGroupsLowestFirstAndReadsBack) {
    const auto& c = GetParam();
    const std::string text(c.length, 'x');
    eng::BinaryWriter writer;
    writer.writeString(text);
    const Bytes& bytes = writer.bytes();
    // Must stop the test on a mismatch: the slice on the next line would run past the end of a
    // buffer shorter than the prefix.
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.prefix.size())), c.prefix);

    eng::BinaryReader reader(bytes);
    EXPECT_EQ(reader.readString(), text);
    EXPECT_TRUE(reader.ok()) << reader.error();
    EXPECT_EQ(reader.position(), bytes.size());
}

// The lengths sit on both sides of the points where the prefix grows: 127 is the last to fit one
// byte, 16383 (0x3FFF) the last to fit two.
INSTANTIATE_TEST_SUITE_P(Lengths, StringPrefix,
                         testing::Values(PrefixCase{0, {0x00}}, PrefixCase{127, {0x7F}},
                                         PrefixCase{128, {0x80, 0x01}}, PrefixCase{16383, {0xFF, 0x7F}},
                                         PrefixCase{16384, {0x80, 0x80, 0x01}}));

// Selects the reads a case performs; int32ThenText moves the reader off byte 0 first, so that
// offsets in messages can be checked.
enum class Read { int32, float64, text, int32ThenText };

struct BadInputCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique and made of letters and digits.
    const char* name;
    Read read;
    Bytes bytes;
    std::string error;
};

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, FailsWithAClearMessage) {
    const auto& c = GetParam();
    // Exactly sized on the heap, so the sanitizer build catches any read past the end.
    const Bytes data(c.bytes);
    eng::BinaryReader reader(data);
    switch (c.read) {
    case Read::int32:
        EXPECT_EQ(reader.readInt32(), 0);
        break;
    case Read::float64:
        EXPECT_EQ(reader.readDouble(), 0.0);
        break;
    // The leading integer has to succeed with the value 1; the case then falls through, so the
    // failure comes from the string read.
    case Read::int32ThenText:
        EXPECT_EQ(reader.readInt32(), 1);
        [[fallthrough]];
    case Read::text:
        EXPECT_EQ(reader.readString(), "");
        break;
    }
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error(), c.error);
}

// Around the length limit, four bytes of 0xFF supply 28 one bits: a fifth byte of 0x07 completes
// 2147483647, while 0x08 after four 0x80 bytes means 2147483648 and is malformed. SixBytePrefix is
// refused because its fifth byte still announces another. In OffsetReported, 0x90 0x03 decodes to
// 16 + 3 * 128 = 400, and the reported position is 4, where the prefix starts, not where the text
// would.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        BadInputCase{
            "IntCut", Read::int32, {1, 2, 3}, "ends at byte 3 while reading a 4-byte integer at byte 0"},
        BadInputCase{"DoubleCut",
                     Read::float64,
                     {1, 2, 3, 4, 5, 6, 7},
                     "ends at byte 7 while reading an 8-byte number at byte 0"},
        // INT32_MAX itself is a valid length; here it just runs past the end.
        BadInputCase{"LengthMaxInt32",
                     Read::text,
                     {0xFF, 0xFF, 0xFF, 0xFF, 0x07},
                     "string length 2147483647 at byte 0 runs past the end (5 bytes)"},
        BadInputCase{"LengthAboveInt32",
                     Read::text,
                     {0x80, 0x80, 0x80, 0x80, 0x08},
                     "malformed string length prefix at byte 0"},
        BadInputCase{"LengthAllOnes",
                     Read::text,
                     {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
                     "malformed string length prefix at byte 0"},
        BadInputCase{"SixBytePrefix",
                     Read::text,
                     {0x80, 0x80, 0x80, 0x80, 0x80, 0x00},
                     "malformed string length prefix at byte 0"},
        BadInputCase{
            "PrefixCut", Read::text, {0x80}, "ends at byte 1 while reading a string length prefix at byte 1"},
        BadInputCase{
            "TextCut", Read::text, {0x05, 'a', 'b'}, "string length 5 at byte 0 runs past the end (3 bytes)"},
        BadInputCase{"OffsetReported",
                     Read::int32ThenText,
                     {0x01, 0x00, 0x00, 0x00, 0x90, 0x03, 'a'},
                     "string length 400 at byte 4 runs past the end (7 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reader that merely reported the failed double and carried on would return "hi" and 7 from
// these seven bytes, so the empty results prove that the failure sticks.
TEST(BinaryReader, FailureIsStickyAndLaterReadsReturnNothing) {
    // Enough bytes for the string and the int that follow, but not for the double read first.
    const Bytes data{0x02, 'h', 'i', 0x07, 0x00, 0x00, 0x00};
    eng::BinaryReader reader(data);
    EXPECT_EQ(reader.readDouble(), 0.0);
    const std::string firstError = reader.error();
    EXPECT_EQ(reader.readString(), "");
    EXPECT_EQ(reader.readInt32(), 0);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error(), firstError);
    // The failed read consumes nothing, so the position stays where that read began.
    EXPECT_EQ(reader.position(), 0u);
}

// The shape of a one-slot profile: 6 ints, 8 doubles, a name, 46 ints (281 bytes with "Player_0").
struct Record {
    std::vector<std::int32_t> headInts;
    std::vector<double> doubles;
    std::string name;
    std::vector<std::int32_t> tailInts;
};

// No number here is zero and the name is not empty, so a real value can't be confused with what a
// failed read returns.
Record sampleRecord() {
    Record r;
    for (int i = 0; i < 6; ++i)
        r.headInts.push_back(1000 + i);
    for (int i = 0; i < 8; ++i)
        r.doubles.push_back(i + 0.5);
    r.name = "Player_0";
    for (int i = 0; i < 46; ++i)
        r.tailInts.push_back(-2000 - i);
    return r;
}

// Must write the fields in the order readAndCheck reads them, since the bytes carry no tags or
// counts for the number lists.
Bytes encode(const Record& r) {
    eng::BinaryWriter w;
    for (auto v : r.headInts)
        w.writeInt32(v);
    for (auto v : r.doubles)
        w.writeDouble(v);
    w.writeString(r.name);
    for (auto v : r.tailInts)
        w.writeInt32(v);
    return w.bytes();
}

// Every value read while ok() holds must be the written one; once it fails, every value must be empty.
void readAndCheck(eng::BinaryReader& reader, const Record& expected) {
    for (auto v : expected.headInts) {
        // Read in a statement of its own: inside one EXPECT_EQ the order of readInt32() and ok()
        // would not be fixed, and ok() could describe the state before the read.
        const auto got = reader.readInt32();
        EXPECT_EQ(got, reader.ok() ? v : 0);
    }
    for (auto v : expected.doubles) {
        const auto got = reader.readDouble();
        EXPECT_EQ(got, reader.ok() ? v : 0.0);
    }
    const auto name = reader.readString();
    EXPECT_EQ(name, reader.ok() ? expected.name : "");
    for (auto v : expected.tailInts) {
        const auto got = reader.readInt32();
        EXPECT_EQ(got, reader.ok() ? v : 0);
    }
}

// Cuts the record at each length from 0 to 281, so the end falls inside and between all its
// fields; the full length is the one that must succeed.
TEST(BinaryReader, EveryTruncationOfARecordFailsCleanly) {
    const Record record = sampleRecord();
    const Bytes full = encode(record);
    // 6 * 4 + 8 * 8 + (1 + 8) + 46 * 4 = 24 + 64 + 9 + 184 = 281, where the 1 is the length prefix
    // of the name.
    ASSERT_EQ(full.size(), 281u);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        eng::BinaryReader reader(cut);
        readAndCheck(reader, record);
        EXPECT_EQ(reader.ok(), n == full.size()) << reader.error();
        EXPECT_LE(reader.position(), n);
    }
}

TEST(BinaryReader, RandomBytesNeverReadPastTheEnd) {
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> lengthDist(0, 300);
    std::uniform_int_distribution<int> opDist(0, 2);
    int stringsRead = 0;
    for (int round = 0; round < 4000; ++round) {
        // Half the buffers use small byte values, so length prefixes are often short enough to succeed.
        const int maxByte = round % 2 == 0 ? 255 : 12;
        // With a maximum of 12 no byte has its high bit set, so a prefix is always one byte and
        // asks for at most 12 characters.
        std::uniform_int_distribution<int> byteDist(0, maxByte);
        Bytes data(static_cast<std::size_t>(lengthDist(rng)));
        for (auto& b : data)
            b = static_cast<std::uint8_t>(byteDist(rng));

        eng::BinaryReader reader(data);
        std::string firstError;
        // Reading goes on after a failure on purpose, so the later calls also test that the
        // position stays in bounds and the error does not change.
        for (int i = 0; i < 80; ++i) {
            switch (opDist(rng)) {
            case 0:
                reader.readInt32();
                break;
            case 1:
                reader.readDouble();
                break;
            default: {
                const auto text = reader.readString();
                ASSERT_LE(text.size(), data.size());
                stringsRead += reader.ok() ? 1 : 0;
            }
            }
            ASSERT_LE(reader.position(), data.size());
            // An empty firstError stands for no failure so far; the first message is kept and
            // later ones are compared with it.
            if (!reader.ok() && firstError.empty())
                firstError = reader.error();
            if (!firstError.empty()) {
                ASSERT_EQ(reader.error(), firstError);
            }
        }
    }
    // Guards the test itself: if nearly all strings failed early, the bounds checks above would
    // pass without having exercised much.
    EXPECT_GT(stringsRead, 1000) << "the random inputs should also exercise successful string reads";
}

} // namespace
