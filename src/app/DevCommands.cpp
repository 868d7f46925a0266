/*
 * Registers two script commands that write to the saved progress store and flush it, with an empty
 * text returned on success.
 */
#include "app/DevCommands.hpp"
#include "app/Words.hpp"

#include "platform/PrefStore.hpp"
#include "platform/ScriptHooks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {
using namespace platform;

namespace {

// The value words of "set-pref KEY VALUE...": an integer, or a text in double quotes (its
// words joined by single spaces).
std::optional<PrefStore::Value> prefValue(const std::vector<std::string>& args) {
    // args[0] is the key, so the value starts at index 1: the value words "two and words" are
    // joined again into "two words".
    std::string v;
    for (std::size_t i = 1; i < args.size(); ++i) v += (i > 1 ? " " : "") + args[i];
    return parsePrefValue(v);
}

} // namespace

void registerDevCommands() {
    ScriptHooks::add(ScriptCommand{
        "set-pref", 2, -1,
        [](const std::vector<std::string>& args) -> std::string {
            // The result is dereferenced without a test because parseScript has already run the
            // check below on the same words and refused the script if they gave no value.
            const auto value = prefValue(args);
            if (auto* i = std::get_if<std::int32_t>(&*value)) PrefStore::writeInt(args[0], *i);
            else PrefStore::writeString(args[0], std::get<std::string>(*value));
            return {};
        },
        [](const std::vector<std::string>& args) -> std::string {
            return prefValue(args) ? std::string() : "set-pref: value must be a 32-bit integer or a \"quoted text\"";
        }});
    ScriptHooks::add(ScriptCommand{
        "flush-prefs", 0, 0,
        [](const std::vector<std::string>&) -> std::string {
            return PrefStore::flush() ? std::string() : "the saved progress could not be written";
        },
        nullptr});
}

} // namespace app
