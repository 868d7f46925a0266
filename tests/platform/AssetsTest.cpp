// Finding the game's data from the binary's folder: the build tree keeps it beside the
// binary, an installed game under share/timber-haul of its prefix.
#include "platform/Assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using namespace platform;

// Gives each test its own folder tree in the temporary directory, with an empty bin in the role of
// the binary's folder. The process id and the test's name in the path keep test runs side by side
// from sharing a tree.
class AssetsLayout : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("th-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. A missing folder is no
        // error for remove_all.
        fs::remove_all(root);
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    // A folder with an empty levels subfolder is enough for findAssetDir to accept it.
    void dataIn(const fs::path& dir) { fs::create_directories(root / dir / "levels"); }
    std::string bin() const { return (root / "bin").string(); }
    fs::path root;
};

TEST_F(AssetsLayout, BuildTreeBesideTheBinary) {
    dataIn("bin/assets");
    EXPECT_EQ(findAssetDir(bin()), (root / "bin/assets").string());
}

TEST_F(AssetsLayout, InstalledUnderThePrefixShareFolder) {
    dataIn("share/timber-haul");
    EXPECT_EQ(findAssetDir(bin()), (root / "share/timber-haul").string()) << "no bin/../ left in the path";
}

TEST_F(AssetsLayout, BuildTreeWinsOverAnInstallBesideIt) {
    dataIn("bin/assets");
    dataIn("share/timber-haul");
    EXPECT_EQ(findAssetDir(bin()), (root / "bin/assets").string());
}

TEST_F(AssetsLayout, NoFolderNoData) {
    // The path exists but is a plain file, so a check for mere existence would accept it. The
    // temporary stream closes at the end of the statement, before the look-up.
    std::ofstream(root / "bin/assets") << "a file, not the data folder";
    EXPECT_EQ(findAssetDir(bin()), "");
    EXPECT_EQ(findAssetDir(""), "") << "an unknown binary folder is not the current one";
    // Candidates are listed in search order whether or not they exist, which is why the build tree
    // wins above.
    EXPECT_EQ(assetDirCandidates(bin()),
              (std::vector<std::string>{(root / "bin/assets").string(), (root / "share/timber-haul").string()}));
}

// Runs without the fixture against the real binary's folder, so the data must lie beside the test
// binary.
TEST(Assets, TheTestsFindTheBuildTreesCopy) {
    ASSERT_FALSE(assetDir().empty());
    EXPECT_EQ(assetDir(), executableDir() + "/assets");
    EXPECT_TRUE(fs::is_regular_file(assetDir() + "/levels/level8.json"));
}

} // namespace
