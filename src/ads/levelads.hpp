#pragma once
// A marker component that scenes may carry; it has no settings and no behaviour.
#include "platform/Component.hpp"

namespace game {

class levelads : public platform::Component {};

} // namespace game
