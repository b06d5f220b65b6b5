#include "support/globals.h"

#include <vector>

namespace game {
namespace {

// A function-local list: the registering statics of other files may run before any of this file's.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}

} // namespace

GlobalsReset::GlobalsReset(void (*reset)()) { resets().push_back(reset); }

void resetGlobalsForTest() {
    for (void (*reset)() : resets())
        reset();
}

} // namespace game
