// The profile as a binary file: the 14 options (int32 and double, little-endian) from offset 0, then every
// slot back to back (name with a 7-bit length prefix, then the 46 ints in store order). No header.
#include "persistence/profile.h"
#include "persistence/profile_internal.h"
#include "platform/log/log.h"
#include "platform/store/binary_io.h"
#include "platform/store/files.h"

namespace game {
namespace {

// Set while saves fail, so a broken folder is reported once rather than at every save.
bool g_saveFailing = false;
// Set when the file is there but could not be read, or may not be written: nothing is saved over it.
bool g_keepFile = false;

// Reads the options and `slotCount` slots over a copy of `data`; only a complete read is returned.
bool parse(std::span<const std::uint8_t> bytes, int slotCount, structProFileData& data, std::string& error) {
    eng::BinaryReader reader(bytes);
    for (const auto& option : kOptionIntFields)
        data.*option.field = reader.readInt32();
    for (const auto& option : kOptionDoubleFields)
        data.*option.field = reader.readDouble();
    for (int i = 0; i < slotCount && static_cast<std::size_t>(i) < data.strPlayerData.size(); ++i) {
        auto& slot = data.strPlayerData[static_cast<std::size_t>(i)];
        slot.sPlayerName = reader.readString();
        for (const auto& field : kPlayerIntFields)
            slot.*field.field = reader.readInt32();
    }
    error = reader.error();
    if (!reader.ok())
        return false;
    // A build with more slots wrote whole slots after these, which are passed over. Anything else after
    // the profile means the file is not one (any file long enough parses as far as the slots), and
    // loading its start would take a stranger's numbers for progress.
    const std::size_t end = reader.position();
    structPlayerData extra;
    while (reader.ok() && reader.position() < bytes.size()) {
        extra.sPlayerName = reader.readString();
        for (const auto& field : kPlayerIntFields)
            extra.*field.field = reader.readInt32();
    }
    if (!reader.ok()) {
        error = std::to_string(bytes.size() - end) + " bytes after the profile are not whole slots";
        return false;
    }
    return true;
}

// Far more than a profile with the longest names; a larger file is not one, and is not read whole.
constexpr std::size_t kMaxFileBytes = 1 << 20;

} // namespace

void profile_internal::resetBinaryState() {
    g_saveFailing = false;
    g_keepFile = false;
}

void ProFile::Ios_LoadProFile() {
    ensureInitialised();
    if (sCurentPat.empty()) {
        eng::log::warn("profile: no binary profile file with save system {}", iCurenSaveSistem);
        return;
    }
    const auto file = eng::readWholeFile(sCurentPat, kMaxFileBytes);
    if (file.missing) {
        SaveProFile(); // first start: creates the folder and writes the defaults
        LoadCurentPlayer();
        return;
    }

    if (file.cannotRead) {
        g_keepFile = true;
        eng::log::error("profile file {} cannot be read ({}); it is left as it is, and the game plays on in "
                        "memory with the defaults and saves nothing over it",
                        sCurentPat, file.error);
        LoadCurentPlayer();
        return;
    }

    std::string problem = file.error;
    if (file.bytes) {
        structProFileData loaded = str_ProFileData;
        if (parse(*file.bytes, NUM_SAVE_BLOOKS, loaded, problem)) {
            profile_internal::repairLoaded(loaded, NUM_SAVE_BLOOKS, sCurentPat);
            str_ProFileData = std::move(loaded);
            if (!eng::isWritable(sCurentPat)) {
                g_keepFile = true;
                eng::log::error(
                    "profile file {} is read-only; playing on in memory and saving nothing over it",
                    sCurentPat);
            }
        }
    }
    if (!problem.empty()) {
        std::string moveError;
        const auto movedTo = eng::moveAside(sCurentPat, &moveError);
        if (movedTo.empty())
            eng::log::error(
                "profile file {} is unusable ({}) and could not be moved aside ({}); using defaults",
                sCurentPat, problem, moveError);
        else
            eng::log::error("profile file {} is unusable ({}); moved it to {} and using defaults", sCurentPat,
                            problem, movedTo.string());
        // Write the defaults now so the next launch finds a good file.
        SaveProFile();
    }
    LoadCurentPlayer();
}

void ProFile::Ios_SaveProFile() {
    ensureInitialised();
    if (sCurentPat.empty()) {
        eng::log::warn("profile: no binary profile file with save system {}", iCurenSaveSistem);
        return;
    }
    if (g_keepFile)
        return; // said once at load
    eng::BinaryWriter writer;
    for (const auto& option : kOptionIntFields)
        writer.writeInt32(str_ProFileData.*option.field);
    for (const auto& option : kOptionDoubleFields)
        writer.writeDouble(str_ProFileData.*option.field);
    for (std::size_t i = 0; i < str_ProFileData.strPlayerData.size(); ++i) {
        const auto& slot = str_ProFileData.strPlayerData[i];
        writer.writeString(slot.sPlayerName);
        for (const auto& field : kPlayerIntFields)
            writer.writeInt32(profile_internal::storedValue(i, field.field, slot.*field.field));
    }

    // The folder is checked at every save: it may have been removed while the game runs.
    auto result = eng::ensureDirectory(sCurentDirectory);
    if (result.ok)
        result = eng::writeFileAtomically(sCurentPat, writer.bytes());
    if (!result.ok && !g_saveFailing)
        eng::log::error("profile: cannot save ({}); progress is kept and saved again at the next save",
                        result.error);
    else if (result.ok && g_saveFailing)
        eng::log::info("profile saved to {} again", sCurentPat);
    g_saveFailing = !result.ok;
    profile_internal::noteSave(result.ok, result.error);
}

} // namespace game
