#include "ads/AdsManager.hpp"
#include "scenes/Scenes.hpp"

namespace game {

// Each owner class resets its own process-wide values; add new owners here.
void resetProcessState() {
    AdsManager::resetStatics();
}

} // namespace game
