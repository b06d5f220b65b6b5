// Turns a readable case name ("straight up") into one GoogleTest accepts ("straight_up").
#pragma once

#include <cctype>
#include <string>

namespace test {

inline std::string caseName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

} // namespace test
