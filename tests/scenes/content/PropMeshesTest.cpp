/*
 * Collects the prop meshes, from a log to the road signs, into one list and hands it to the shared
 * solid check.
 */
#include "scenes/content/PropMeshes.hpp"

#include "support/MeshChecks.hpp"

#include <gtest/gtest.h>

namespace content = game::content;

TEST(PropMeshes, EveryPropIsASolidWindingOutwards) {
    const double pi = 3.14159265;
    // The log's third value is the volume of a cylinder 4 long with radius 0.3: 4 * pi * 0.09,
    // about 1.13.
    std::vector<testing_support::Solid> solids = {
        {"log", content::log(4, 0.3f, 48), 4 * pi * 0.09},
        {"rock", content::rock(1.0f, 3)},
        {"pine", content::pineTree(10, 1)},
        {"broadleaf", content::broadleafTree(8, 2)},
        {"post", content::roadPost()},
        {"stake", content::stake(1.2f)},
        {"arch", content::finishArch(12)},
        {"bridge", content::bridge({{0, 0, -12}, {0, 0.2f, -4}, {0.5f, 0.5f, 4}, {1.5f, 0.8f, 12}},
                                   {{1, 0, 0}, {1, 0, 0}, {0.995f, 0, -0.0995f}, {0.98f, 0, -0.199f}}, 5.3f, 7.6f, -6)},
    };
    // Finish has to stay the last SignKind, or signs after it go unchecked.
    for (int k = 0; k <= int(content::SignKind::Finish); ++k)
        solids.push_back({"sign", content::roadSign(content::SignKind(k))});
    testing_support::expectOutwardSolids(solids);
}
