#pragma once
// The pictures of a vehicle's on-screen driving controls, painted on first use: light shapes
// with dark outlines on a transparent ground, so they read over the road and the grass and
// take a tint when drawn (a pressed control is drawn darker and smaller, pushed in).
#include "platform/Textures.hpp"

namespace platform::controlIcons {

TextureId gasPedal();   // a tall pedal with rubber ridges
TextureId brakePedal(); // a wide, square pedal with rubber ridges
TextureId arrow();      // a thick arrow pointing left (turned half round for right)
TextureId handbrake();  // the parking-brake sign: a P in a ring
TextureId phone();      // a phone seen from its face, for the tilt gauge
TextureId wheel();      // a steering wheel, its top marked red

// Paints the pedals and the buttons on a worker now, for a scene about to draw them: its
// first frame then takes them ready (or waits for them) rather than painting them itself.
void paintAhead();

} // namespace platform::controlIcons
