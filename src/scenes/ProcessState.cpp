#include "ads/AdsManager.hpp"
#include "scenes/Scenes.hpp"

#include "platform/Rendering.hpp"

namespace game {

// Each owner class resets its own process-wide values; add new owners here.
void resetProcessState() {
    AdsManager::resetStatics();
    platform::RenderSettings::resetStatics();
}

} // namespace game
