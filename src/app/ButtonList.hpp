#pragma once
// --list-buttons: the buttons of the scene on screen, as the `press` lines of an automation
// script that would tap them.
#include <string>

namespace platform {
class Engine;
}

namespace app {

// A first line "# buttons of SCENE", then one "press HANDLER [INT]  # OBJECT" line for each
// handler and integer the scene's buttons are bound to, in the order the scene built them.
// Buttons that cannot be pressed now (hidden, or switched off) say "(not shown now)": a
// dialog's buttons, for one, until the dialog opens.
std::string buttonList(const platform::Engine& engine);

} // namespace app
