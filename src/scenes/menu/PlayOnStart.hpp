#pragma once
// Starts its object's audio source when it starts, after the components before it on the
// object have started: a keeper that destroys a duplicate at start keeps it from sounding
// even for one frame (playOnAwake would play from the moment the object is enabled).
#include "platform/Component.hpp"

namespace game::menu {

class PlayOnStart : public platform::Component {
public:
    void start() override;
};

} // namespace game::menu
