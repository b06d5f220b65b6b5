// The preferences loader on a database built from fuzzed rows. Each row is taken from the input as
// key, kind and value, so the fuzzer reaches the profile's own keys (a first byte below 64 picks one of
// them) as well as strange kinds and value types.
#include "fuzz/fuzz_files.h"
#include "fuzz/profile_check.h"

#include <sqlite3.h>

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr std::array<const char*, 16> kKeys{
    "Tiberlok_2_Ver",  "Ad_iCurentPlayer", "Ad_dSoundVol",     "Ad_dMusicVol",
    "Ad_dSFXVol",      "Ad_iCoins",        "Ad_ItCoPa_01",     "Ad_ItCoPa_02",
    "Ad_ItCoPa_03",    "Ad_sPlayerName",   "Ad_i_CurentLevel", "Ad_CurLevel",
    "Ad_dAspectRatio", "Ad_iDiff",         "Ad_Rezerv_01",     "Ad_iScrWidth"};
constexpr std::array<const char*, 5> kKinds{"int", "float", "string", "blob", ""};

// Reads the input front to back; runs out as zeros and empty texts.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    std::uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    std::string text() {
        const std::size_t n = byte() % 24;
        std::string out;
        for (std::size_t i = 0; i < n && !empty(); ++i)
            out += static_cast<char>(byte());
        return out;
    }
    sqlite3_int64 number() {
        sqlite3_int64 n = 0;
        for (int i = 0; i < 8; ++i)
            n = (n << 8) | byte();
        return n;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::clearScratch();
    const auto file = fuzz::scratchDir() / "prefs.sqlite3";
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(
        db, "BEGIN; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    Input in(data, size);
    for (int row = 0; row < 64 && !in.empty(); ++row) {
        const std::uint8_t pick = in.byte();
        const std::string key = pick < 64 ? kKeys[pick % kKeys.size()] : in.text();
        const std::uint8_t kind = in.byte();
        const std::string kindText = kind < 200 ? kKinds[kind % kKinds.size()] : in.text();
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, kindText.data(), static_cast<int>(kindText.size()), SQLITE_TRANSIENT);
        const std::uint8_t type = in.byte() % 5;
        const sqlite3_int64 n = in.number();
        if (type == 0)
            sqlite3_bind_int64(insert, 3, n);
        else if (type == 1)
            sqlite3_bind_int64(insert, 3, n & 0xFFFFFFFF); // a 32-bit pattern, as older saves hold
        else if (type == 2)
            sqlite3_bind_double(insert, 3, std::bit_cast<double>(n));
        else if (type == 3)
            sqlite3_bind_text(insert, 3, in.text().c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_blob(insert, 3, &n, sizeof n, SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    fuzz::loadSaveLoad(fuzz::scratchDir(), 1);
    return 0;
}
