#pragma once
// How the words of the command line and of automation scripts read as numbers and stored
// values, and how a stored value is written back in those words.
#include "platform/PrefStore.hpp"

#include <charconv>
#include <optional>
#include <string>

namespace app {

// The whole text is a whole number that fits T (no sign for unsigned T, no spaces).
template <class T>
bool parseInt(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// The whole text is a finite number as the C library reads it ("2", "+0.5", "1e3").
bool parseNumber(const std::string& text, double& out);

// A 32-bit integer, or a text in double quotes (the quotes dropped); none otherwise.
std::optional<platform::PrefStore::Value> parsePrefValue(const std::string& text);

// What the store holds under the key: the integer, the "quoted text", or absent.
std::string prefText(const std::string& key);

} // namespace app
