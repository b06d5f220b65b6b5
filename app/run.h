// Start-up and the main loop for parsed options; returns the process exit code.
#pragma once

#include "app/options.h"

#include <functional>
#include <string>

namespace app {

// Where the autoplay bot's lines go; empty: standard output.
using LineSink = std::function<void(const std::string&)>;

int run(const Options& options, const LineSink& autoplayReport = {});

} // namespace app
