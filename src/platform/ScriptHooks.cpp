/*
 * Keeps automation commands by name in the current Platform's map, so adding a name again replaces
 * the earlier command.
 */
#include "platform/ScriptHooks.hpp"

#include "platform/Platform.hpp"

namespace platform {
namespace {
std::map<std::string, ScriptCommand>& commands() { return Platform::current().scriptCommands; }
} // namespace

void ScriptHooks::add(ScriptCommand command) {
    const std::string name = command.name;
    commands()[name] = std::move(command);
}

// The pointer leads into the map, so a later add() under this name changes the command it points
// to.
const ScriptCommand* ScriptHooks::find(const std::string& name) {
    auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

} // namespace platform
