/*
 * Finds the axis-aligned box around a command's four corners, which holds for rotated shapes too.
 */
#include "platform/DrawCmd.hpp"

namespace platform {

glm::vec2 DrawCmd::min() const {
    glm::vec2 m = corners[0];
    for (auto& c : corners) m = glm::min(m, c);
    return m;
}

glm::vec2 DrawCmd::max() const {
    glm::vec2 m = corners[0];
    for (auto& c : corners) m = glm::max(m, c);
    return m;
}

} // namespace platform
