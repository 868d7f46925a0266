/*
 * Converts between script words and stored values; both directions use the same two forms, a bare
 * integer or a quoted text, so what prefText writes for a stored value reads back through
 * parsePrefValue.
 */
#include "app/Words.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace app {
using platform::PrefStore;

bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // An empty text would pass the end test, so it is refused apart; 1e999 overflows to infinity
    // and is refused too.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

std::optional<PrefStore::Value> parsePrefValue(const std::string& text) {
    std::int32_t n = 0;
    if (parseInt(text, n)) return PrefStore::Value(n);
    // The length test refuses a lone quote, which is both first and last character.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return PrefStore::Value(text.substr(1, text.size() - 2));
    return std::nullopt;
}

std::string prefText(const std::string& key) {
    const auto& values = PrefStore::values();
    const auto it = values.find(key);
    if (it == values.end()) return "absent";
    if (auto* i = std::get_if<std::int32_t>(&it->second)) return std::to_string(*i);
    return "\"" + std::get<std::string>(it->second) + "\"";
}

} // namespace app
