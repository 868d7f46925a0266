#include "scenes/content/PropMeshes.hpp"

#include "support/MeshChecks.hpp"

#include <gtest/gtest.h>

namespace content = game::content;
using testing_support::expectConsistent;
using testing_support::signedVolume;

TEST(PropMeshes, EveryPropIsASolidWindingOutwards) {
    struct Case {
        const char* name;
        platform::Mesh mesh;
        double volume; // < 0: only the sign is checked
    };
    const float pi = 3.14159265f;
    std::vector<Case> cases;
    cases.push_back({"log", content::log(4, 0.3f, 48), 4 * pi * 0.09});
    cases.push_back({"rock", content::rock(1.0f, 3), -1});
    cases.push_back({"pine", content::pineTree(10, 1), -1});
    cases.push_back({"broadleaf", content::broadleafTree(8, 2), -1});
    cases.push_back({"post", content::roadPost(), -1});
    cases.push_back({"stake", content::stake(1.2f), -1});
    cases.push_back({"arch", content::finishArch(12), -1});
    for (int k = 0; k <= int(content::SignKind::Finish); ++k)
        cases.push_back({"sign", content::roadSign(content::SignKind(k)), -1});
    for (auto& c : cases) {
        expectConsistent(c.mesh, c.name);
        const double v = signedVolume(c.mesh);
        EXPECT_GT(v, 0.0) << c.name;
        if (c.volume > 0) {
            EXPECT_NEAR(v, c.volume, c.volume * 0.03) << c.name;
        }
    }
}
