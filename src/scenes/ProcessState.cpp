#include "scenes/Scenes.hpp"

namespace game {

// Each owner class resets its own process-wide values; add new owners here.
void resetProcessState() {
}

} // namespace game
