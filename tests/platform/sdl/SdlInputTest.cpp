#include "platform/sdl/SdlInput.hpp"

#include "platform/Input.hpp"

#include <gtest/gtest.h>

using platform::Key;
using platform::SdlInput;

TEST(SdlInput, TiltIsInGAndFollowsTheScreen) {
    const float g = SDL_STANDARD_GRAVITY;
    // SDL reads +1 g away from the ground at rest; the game's tilt is gravity itself.
    struct Case {
        glm::vec3 device;
        SDL_DisplayOrientation orientation;
        glm::vec3 screen;
    } cases[] = {
        {{0, g, 0}, SDL_ORIENTATION_PORTRAIT, {0, -1, 0}},           // upright
        {{g, 0, 0}, SDL_ORIENTATION_LANDSCAPE, {0, -1, 0}},          // upright, right edge up
        {{-g, 0, 0}, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {0, -1, 0}}, // upright, left edge up
        {{0, -g, 0}, SDL_ORIENTATION_LANDSCAPE, {-1, 0, 0}},         // turned so the screen's left is down
        {{0, 0, g}, SDL_ORIENTATION_LANDSCAPE, {0, 0, -1}},          // lying face up
        {{0, -g, 0}, SDL_ORIENTATION_PORTRAIT_FLIPPED, {0, -1, 0}},  // upside down
    };
    for (const Case& c : cases) {
        const glm::vec3 t = SdlInput::tiltOnScreen(c.device, c.orientation);
        EXPECT_NEAR(t.x, c.screen.x, 1e-5f);
        EXPECT_NEAR(t.y, c.screen.y, 1e-5f);
        EXPECT_NEAR(t.z, c.screen.z, 1e-5f);
    }
}

TEST(SdlInput, KeysMapToTheGamesKeys) {
    EXPECT_EQ(SdlInput::keyOf(SDLK_a), Key::A);
    EXPECT_EQ(SdlInput::keyOf(SDLK_z), Key::Z);
    EXPECT_EQ(SdlInput::keyOf(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(SdlInput::keyOf(SDLK_AC_BACK), Key::Escape); // the phone's back key
    EXPECT_EQ(SdlInput::keyOf(SDLK_KP_ENTER), Key::Return);
    EXPECT_EQ(SdlInput::keyOf(SDLK_RCTRL), Key::RightControl);
    EXPECT_EQ(SdlInput::keyOf(SDLK_F11), Key::F11);
    EXPECT_EQ(SdlInput::keyOf(SDLK_F1), Key::None);
}
