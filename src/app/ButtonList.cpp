/*
 * Lists the active scene's buttons as text by folding the engine's objects into one entry per
 * handler and argument, then printing those entries as press lines.
 */
#include "app/ButtonList.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

#include <algorithm>
#include <vector>

namespace app {
using namespace platform;

namespace {

struct Entry {
    std::string handler;
    std::optional<int> argument;
    std::string object; // the first button's object
    bool pressable = false;
};

} // namespace

std::string buttonList(const Engine& engine) {
    std::vector<Entry> entries;
    for (const auto& o : engine.objects()) {
        const auto* b = o->destroyMarked() ? nullptr : o->getComponent<Button>();
        if (!b || b->handler().empty()) continue;
        const bool pressable = b->isActiveAndEnabled() && b->interactable;
        auto same = [&](const Entry& e) { return e.handler == b->handler() && e.argument == b->argument(); };
        // A repeat adds no line but can turn its entry pressable: a hidden button and a shown one
        // with the same binding print as one line without the note.
        if (auto it = std::find_if(entries.begin(), entries.end(), same); it != entries.end())
            it->pressable = it->pressable || pressable;
        else
            entries.push_back({b->handler(), b->argument(), o->name, pressable});
    }
    std::string out = "# buttons of " + engine.activeSceneName() + "\n";
    for (const auto& e : entries) {
        // The object's name follows '#', which the script parser cuts off as a comment.
        out += "press " + e.handler + (e.argument ? " " + std::to_string(*e.argument) : "") + "  # " + e.object;
        out += e.pressable ? "\n" : " (not shown now)\n";
    }
    return out;
}

} // namespace app
