#pragma once
// Automation-script commands provided by engine systems and the game (close-ad, drive).
// Register them before the script is read (the app shell reads it after installing the
// engine systems).
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    std::string name;
    int minArgs = 0, maxArgs = 0;
    // Runs the command; an empty result means success, otherwise the reason it failed.
    std::function<std::string(const std::vector<std::string>& args)> run;
    // Optional check of the arguments when the script is read: an empty result means they
    // are fine, otherwise the reason the script is bad (exit status 2, with the line).
    std::function<std::string(const std::vector<std::string>& args)> check;
};

class ScriptHooks {
public:
    static void add(ScriptCommand command);
    static const ScriptCommand* find(const std::string& name);
};

} // namespace platform
