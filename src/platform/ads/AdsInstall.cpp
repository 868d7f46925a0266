#include "platform/Install.hpp"

namespace platform {
bool installAds(Engine&, const std::string&, bool, std::string&) { return true; }
} // namespace platform
