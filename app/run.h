// Start-up and the main loop for parsed options; returns the process exit code.
#pragma once

#include "app/options.h"

namespace app {

int run(const Options& options);

} // namespace app
