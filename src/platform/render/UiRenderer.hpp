#pragma once
// The 2D layers over the 3D view, through Dear ImGui's draw lists: quads (rotated corners,
// rounded when axis-aligned), images, circles and text in DejaVu Sans. Fonts are baked at
// the pixel sizes the frame asks for (on a ladder of sizes 12% apart, always scaled down),
// so text stays sharp at any window size.
#include "platform/DrawList.hpp"
#include "platform/render/Gl.hpp"
#include "platform/render/TextureCache.hpp"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace platform {

struct FrameStats {
    double frameMs = 0, fps = 0, updateMs = 0, physicsMs = 0, renderMs = 0;
    int drawCalls = 0;
    long triangles = 0;
};

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    // Loads the fonts (an error text, and the built-in font, when DejaVu is missing) and
    // builds the shaders. False, with `error`, only when the shaders do not build.
    bool init(std::string& fontError, std::string& error);
    // Layers are drawn in order, first at the bottom.
    void begin(int width, int height, float dt, const std::vector<const DrawList*>& layers);
    void drawLayer(const DrawList& list, TextureCache& textures);
    void drawSpinner(bool large, double seconds);
    void drawStats(const FrameStats& stats);
    // Renders what was drawn since begin(), adding its draw calls and triangles.
    void end(int& drawCalls, long& triangles);
    // One picture of this list alone, for a card shown once while the game starts: only the
    // glyphs its texts use are baked, and the next begin() bakes the fonts as usual.
    void drawOnce(int width, int height, const DrawList& list, TextureCache& textures);

    static std::string fontPath(bool bold); // where DejaVu Sans is looked for

    // When the fonts are due to be baked anew (after a card), starts baking them on a worker
    // for the sizes these layers and the last frames drew: the next begin() takes them, and
    // bakes only what they lack.
    void bakeAhead(const std::vector<const DrawList*>& layers);
    bool bakeDue() const { return rebuildNext_ && onlyGlyphs_.empty() && !ahead_.valid(); }

private:
    struct Baked;
    ImFont* font(float px);
    static std::unique_ptr<Baked> bake(const std::vector<char>& regular, const std::vector<char>& bold,
                                       const std::vector<float>& sizes, bool overlayFirst,
                                       const std::vector<std::uint32_t>& only);
    void rebuildFonts();
    void adopt(std::unique_ptr<Baked> baked); // ImGui draws with it from now on; uploaded
    void drawText(const DrawCmd& c);
    void render(const ImDrawData& data, int& drawCalls, long& triangles);
    static float bucket(float px);

    ImGuiContext* context_ = nullptr;
    ImDrawList* list_ = nullptr;
    std::vector<char> regular_, bold_; // TTF bytes, owned here (the atlas borrows them)
    std::map<float, ImFont*> fonts_;   // baked size -> font
    std::map<float, std::uint64_t> lastUsed_; // baked size -> frame it was last drawn in
    std::uint64_t frame_ = 0;
    ImFont* boldFont_ = nullptr;
    struct Pass {
        gl::Program program;
        GLint toClip = -1;
    };
    Pass textured_, solid_;
    gl::VertexArray vertexArray_;
    gl::Buffer vertices_, indices_;
    gl::Texture fontTexture_;
    struct Batches; // one list's commands as drawn, in runs of one draw each
    std::unique_ptr<Batches> batches_;
    std::vector<std::uint32_t> onlyGlyphs_; // glyph ranges (first, last, ..., 0) for drawOnce; empty: all
    bool rebuildNext_ = false;
    std::future<std::unique_ptr<Baked>> ahead_; // see bakeAhead
};

} // namespace platform
