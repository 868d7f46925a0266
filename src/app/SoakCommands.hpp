#pragma once
// Development script commands for soak and fault runs of the real binary:
//   soak LEVELS SEED [faults]  plays LEVELS levels through the menus with the built-in driver
//                              while a seeded monkey taps visible buttons, pauses, changes
//                              the control mode, presses the back key and goes to the menus;
//                              one "soak: level ..." line per level, "soak: done" at the end,
//                              then the run quits. With "faults" the monkey also feeds bad
//                              input: non-finite and extreme tilt, ten fingers at once,
//                              touches outside the window, a 1x1 screen, lost focus and
//                              one-second frames.
//   log-rss                    logs "rss kb: N" (resident memory now)
//   log-pref KEY               logs "pref KEY: VALUE" (an integer, a "quoted text" or absent)
//   expect-pref-range KEY LO HI  the store holds an integer from LO to HI
namespace platform {
class Display;
}

namespace app {

// The commands act on this display (window size, focus) until the run ends. realTimeFrames:
// frames measure the time that passed (no --fixed-dt, not headless).
void registerSoakCommands(platform::Display& display, bool realTimeFrames);

} // namespace app
