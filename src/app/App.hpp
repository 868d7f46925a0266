#pragma once
// The app shell: sets up the engine and its systems, runs the frame loop (windowed,
// offscreen or headless) with an optional automation script, and reports statistics.
#include "app/Options.hpp"

namespace app {

// Returns the process exit status: 0 ok, 1 an expectation failed or start-up failed,
// 2 bad command line or script.
int run(const Options& options);

} // namespace app
