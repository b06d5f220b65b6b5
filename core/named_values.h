// A table of the names an enumeration's values have in data files, for reading them and for saying
// which names are allowed. Kept in the enumeration's order, so a value's row is its number.
// Tested through the level reader in tests/content/level_data_test.cpp (values read by name, an unknown name
// refused with the names allowed, "one of default, breather, waiting"); inValueOrder runs on each table of
// core/level_enums.h as it compiles.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game {

template <typename E> struct NamedValue {
    std::string_view name;
    E value;
};

// True when row i holds the value i: the tables are indexed by value.
template <typename Row, std::size_t N> constexpr bool inValueOrder(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i)
            return false;
    return true;
}

template <typename E>
std::optional<E> valueNamed(std::span<const NamedValue<E>> rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name)
            return row.value;
    return std::nullopt;
}

// "a, b, c", for an error that lists what may be written.
template <typename Row> std::string nameList(std::span<const Row> rows) {
    std::string out;
    for (const auto& row : rows)
        out += (out.empty() ? "" : ", ") + std::string(row.name);
    return out;
}

} // namespace game
