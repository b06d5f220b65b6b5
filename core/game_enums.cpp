#include "core/game_enums.h"

#include <array>

namespace game {

const char* languageCode(enum_Language language) {
    static constexpr std::array<const char*, 7> codes = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    const auto i = static_cast<std::int32_t>(language);
    return i >= 0 && i < static_cast<std::int32_t>(codes.size()) ? codes[static_cast<std::size_t>(i)]
                                                                 : nullptr;
}

} // namespace game
