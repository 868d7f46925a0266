#pragma once
// Keeps the first music object of its kind alive across scene loads by a process-wide flag;
// every later copy destroys itself at start, also after the first one went in "game". So
// this kind of music plays only until the gameplay scene is first entered.
#include "platform/Component.hpp"

namespace game {

class DonotDestroyMusic : public platform::Component {
public:
    // True once a music object of this kind has been kept; never set back in a run.
    static bool isCreated;
    static void resetStatics();

    void start() override;  // keep or destroy by flag
    void update() override; // destroy in "game"
};

} // namespace game
