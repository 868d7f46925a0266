// The real binary rendering offscreen: a script's screenshot shows the scene it is in, and
// --stats reports what the renderer drew.
#include "support/Binary.hpp"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <set>

using namespace testing_support;

namespace {

// Tells a machine without offscreen rendering apart from a broken game by the message on stderr.
// The tests call it before they look at the exit status, so a missing GL is a skip while every
// other failure still reaches the assertions.
bool offscreenWorks(const RunResult& r) { return r.err.find("cannot render offscreen") == std::string::npos; }

} // namespace

TEST(SdlDisplay, OffscreenScriptScreenshotShowsTheScene) {
    TempDir dir;
    const std::string shot = dir.file("menu.png");
    const std::string script = dir.write("shot.txt", "frames 20\nscreenshot " + shot + "\nquit\n");
    const RunResult r = runGame({"--offscreen", "--size", "480x270", "--script", script, "--data-dir", dir.file("data"),
                                 "--stats", "--fixed-dt", "0.016"});
    if (!offscreenWorks(r)) GTEST_SKIP() << "no GL ES 3 offscreen: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the PNG holds, so the loop below can step
    // by 3; n receives the file's own channel count and is not the stride.
    std::uint8_t* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG at " << shot;
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    // Each pixel is packed as 0xRRGGBB, so (255, 128, 0) becomes 0xFF8000 and the set's size is
    // the number of distinct colours.
    std::set<std::uint32_t> colours;
    for (int i = 0; i < w * h; ++i)
        colours.insert(std::uint32_t(px[i * 3]) << 16 | std::uint32_t(px[i * 3 + 1]) << 8 | px[i * 3 + 2]);
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 20u) << "the frame is a flat fill";
    EXPECT_NE(r.out.find("draw calls: "), std::string::npos);
    EXPECT_NE(r.out.find("triangles: "), std::string::npos);
    // The count comes from "frames 20" in the script; change the two together.
    EXPECT_NE(r.out.find("frames: 20"), std::string::npos) << r.out;
}

TEST(SdlDisplay, ScreenshotToAnUnwritablePlaceFailsTheScript) {
    TempDir dir;
    // Nothing here creates no/such/dir under the fresh directory, so the PNG has no folder to go
    // into.
    const std::string script = dir.write("shot.txt", "frames 2\nscreenshot " + dir.file("no/such/dir/x.png") + "\n");
    const RunResult r = runGame({"--offscreen", "--size", "160x90", "--script", script, "--data-dir", dir.file("data")});
    if (!offscreenWorks(r)) GTEST_SKIP() << "no GL ES 3 offscreen: " << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("x.png"), std::string::npos) << r.err;
}
