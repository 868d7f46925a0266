#pragma once
// Automation-script commands provided by engine systems and the game (close-ad, drive).
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    std::string name;
    int minArgs = 0, maxArgs = 0;
    // Runs the command; an empty result means success, otherwise the reason it failed.
    std::function<std::string(const std::vector<std::string>& args)> run;
};

class ScriptHooks {
public:
    static void add(ScriptCommand command);
    static const ScriptCommand* find(const std::string& name);
};

} // namespace platform
