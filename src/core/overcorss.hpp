#pragma once
// A roadside zone that sounds a horn each time cross traffic (tag "trafic") drives into it,
// through the audio source on the zone's own object.
#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"

namespace game {

class overcorss : public platform::Component {
public:
    platform::ClipRef horn;

    void onTriggerEnter(const platform::Collision& c) override;
};

} // namespace game
