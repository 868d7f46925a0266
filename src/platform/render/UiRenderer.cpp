#include "platform/render/UiRenderer.hpp"

#include <imgui.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>

namespace platform {
namespace {

constexpr float smallestFontPx = 10.0f;
constexpr float largestFontPx = 320.0f;
constexpr float fontStep = 1.12f; // sizes on the ladder; text is scaled down by at most this

// Draw commands with this texture are plain fills: drawn by a shader that reads no texture.
const ImTextureID solidFill = reinterpret_cast<ImTextureID>(~std::intptr_t(0));

// Two programs for ImGui's vertices (position, uv, colour): the colour times a texel, and
// the colour alone for fills (the font atlas's white texel ImGui points them at multiplies
// by exactly one, so both draw the same pixels; the plain one samples nothing).
// The plain one still reads the whole uv, in a factor that is one for every uv (all lie
// within 0..1): a software GL (Mesa's llvmpipe) compiles its triangle setup anew for each set
// of inputs a fragment stage reads, some milliseconds each before the first picture, and so
// both programs share one (with the sky, whose inputs are laid out as these are).
const char* const vertexSource = R"(
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 toClip; // 2 / display size
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = vec4(position.x * toClip.x - 1.0, 1.0 - position.y * toClip.y, 0.0, 1.0);
}
)";
const char* const fragmentSource = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
#ifdef TEXTURED
uniform sampler2D tex;
#endif
layout(location = 0) out vec4 outColor;
void main() {
#ifdef TEXTURED
    outColor = vColor * texture(tex, vUv);
#else
    outColor = vColor * step(-1.0, min(vUv.x, vUv.y));
#endif
}
)";

ImU32 toColor(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 v(glm::vec2 p) { return {p.x, p.y}; }

// In one read of its size (a character at a time, the two fonts took some milliseconds).
bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(std::size_t(size));
    in.seekg(0);
    if (!in.read(out.data(), size)) out.clear();
    return !out.empty();
}

bool axisAligned(const DrawCmd& c) {
    const auto& k = c.corners;
    return k[0].y == k[1].y && k[1].x == k[2].x && k[2].y == k[3].y && k[3].x == k[0].x && k[0].x < k[1].x &&
           k[0].y < k[3].y;
}

// Integral pixel edges: the anti-aliased fringe along them changes no pixel, so a plain
// quad draws the same.
bool onPixelGrid(const DrawCmd& c) {
    return std::all_of(c.corners.begin(), c.corners.end(),
                       [](glm::vec2 p) { return p.x == std::floor(p.x) && p.y == std::floor(p.y); });
}

// ImGui fills a convex shape as a fan from its first point: long thin triangles that a
// software rasteriser shades block by block, each block again for every sliver crossing
// it. The same outline is cut here into compact triangles instead, rewriting the fan's
// indices in place (a convex n-gon takes n-2 triangles however it is cut, so the counts
// and the fringe after them stay as they are).
class Refill {
public:
    explicit Refill(ImDrawList* list) : list_(list), idx_(list->IdxBuffer.Size), vtx_(list->VtxBuffer.Size) {}

    // The shape added since construction was a rectangle with four equal rounded corners
    // (ImDrawList::PathRect: four arcs of as many points each), or any convex outline.
    void apply(bool roundedRect) {
        const int stride = (list_->Flags & ImDrawListFlags_AntiAliasedFill) ? 2 : 1; // inner, outer
        n_ = (list_->VtxBuffer.Size - vtx_) / stride;
        if (n_ < 4 || list_->IdxBuffer.Size - idx_ < 3 * (n_ - 2)) return;
        out_ = list_->IdxBuffer.Data + idx_;
        base_ = out_[0]; // the fan's hub is the outline's first point
        stride_ = stride;
        if (roundedRect && n_ % 4 == 0 && n_ >= 8) {
            // The octagon of the arcs' ends (two side strips and the middle), then each arc.
            const int m = n_ / 4;
            const int e[8] = {0, m - 1, m, 2 * m - 1, 2 * m, 3 * m - 1, 3 * m, 4 * m - 1};
            triangle(e[1], e[2], e[5]);
            triangle(e[1], e[5], e[6]);
            triangle(e[7], e[0], e[1]);
            triangle(e[7], e[1], e[6]);
            triangle(e[2], e[3], e[4]);
            triangle(e[2], e[4], e[5]);
            for (int k = 0; k < 4; ++k) chain(k * m, k * m + m - 1);
        } else {
            const int a = n_ / 3, b = 2 * n_ / 3;
            triangle(0, a, b);
            chain(0, a);
            chain(a, b);
            chain(b, n_);
        }
    }

private:
    void triangle(int a, int b, int c) {
        for (int i : {a, b, c}) *out_++ = ImDrawIdx(base_ + (i % n_) * stride_);
    }
    // The points first..last of the outline, cut off by the chord between them: halved
    // again and again, so no triangle is much longer than it is wide.
    void chain(int first, int last) {
        if (last - first < 2) return;
        const int mid = (first + last) / 2;
        triangle(first, mid, last);
        chain(first, mid);
        chain(mid, last);
    }

    ImDrawList* list_;
    int idx_, vtx_;
    int n_ = 0, stride_ = 1;
    ImDrawIdx* out_ = nullptr;
    unsigned base_ = 0;
};

} // namespace

// ImGui starts a new command wherever the texture changes, so on a HUD every panel's text and
// every icon sits between two plain fills, and a software GL pays some microseconds of state
// for each draw (llvmpipe copies the whole fragment state into its scene for each). A shape
// blends the same pixels wherever it is drawn among shapes it does not meet, so each joins the
// first run of its kind (texture, clip) that is not before the last run holding a shape it
// may meet; each run is one draw. The picture stays what the list's order gives.
struct UiRenderer::Batches {
    struct Run {
        const ImDrawCmd* callback; // a command that calls back instead of drawing
        ImTextureID texture;
        ImVec4 clip;
        std::uint32_t first, count; // in indices
    };
    struct Shape {
        unsigned first, count; // in the list's indices
        std::size_t run;
        ImVec2 lo, hi; // round its vertices
    };
    std::vector<unsigned> ends; // where each shape drawn into the background list ends, in its indices
    std::vector<Run> runs;
    std::vector<Shape> shapes;
    std::vector<ImDrawIdx> indices; // the runs' indices one after the other
    std::vector<std::uint32_t> at;

    // Boxes a pixel apart or closer may cover one pixel.
    static bool mayMeet(const Shape& a, const Shape& b) {
        return a.lo.x <= b.hi.x + 1 && b.lo.x <= a.hi.x + 1 && a.lo.y <= b.hi.y + 1 && b.lo.y <= a.hi.y + 1;
    }
    static bool joins(const Run& r, const ImDrawCmd& cmd) {
        return !r.callback && !cmd.UserCallback && r.texture == cmd.TextureId && r.clip.x == cmd.ClipRect.x &&
               r.clip.y == cmd.ClipRect.y && r.clip.z == cmd.ClipRect.z && r.clip.w == cmd.ClipRect.w;
    }
    void add(const ImDrawList& list, const ImDrawCmd& cmd, unsigned first, unsigned count, std::size_t& floor) {
        Shape shape{first, count, 0, {1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (unsigned k = first; k < first + count; ++k) {
            const ImVec2 q = list.VtxBuffer.Data[list.IdxBuffer.Data[k]].pos;
            shape.lo = {std::min(shape.lo.x, q.x), std::min(shape.lo.y, q.y)};
            shape.hi = {std::max(shape.hi.x, q.x), std::max(shape.hi.y, q.y)};
        }
        std::size_t after = floor; // the first run it may join
        for (const Shape& o : shapes)
            if (o.run >= after && mayMeet(o, shape)) after = o.run;
        shape.run = after;
        while (shape.run < runs.size() && !joins(runs[shape.run], cmd)) ++shape.run;
        if (shape.run == runs.size()) runs.push_back({cmd.UserCallback ? &cmd : nullptr, cmd.TextureId, cmd.ClipRect, 0, 0});
        if (cmd.UserCallback) floor = shape.run + 1; // runs before a callback are closed to what follows it
        runs[shape.run].count += count;
        shapes.push_back(shape);
    }

    // `cuts`: where shapes end in the list's indices (ascending), or empty: each command is one.
    void build(const ImDrawList& list, const std::vector<unsigned>& cuts) {
        runs.clear();
        shapes.clear();
        std::size_t floor = 0;
        auto cut = cuts.begin();
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const unsigned end = cmd.IdxOffset + cmd.ElemCount;
            unsigned first = cmd.IdxOffset;
            do {
                while (cut != cuts.end() && *cut <= first) ++cut;
                const unsigned last = cut != cuts.end() ? std::min(*cut, end) : end;
                add(list, cmd, first, last - first, floor);
                first = last;
            } while (first < end);
        }
        at.resize(runs.size());
        std::uint32_t first = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            runs[r].first = at[r] = first;
            first += runs[r].count;
        }
        indices.resize(first);
        for (const Shape& sh : shapes) {
            std::copy_n(list.IdxBuffer.Data + sh.first, sh.count, indices.data() + at[sh.run]);
            at[sh.run] += sh.count;
        }
    }
};

UiRenderer::UiRenderer() : batches_(std::make_unique<Batches>()) {}

UiRenderer::~UiRenderer() {
    if (ahead_.valid()) ahead_.get(); // freed while the context is still there
    if (context_) ImGui::DestroyContext(context_);
}

std::string UiRenderer::fontPath(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("TH_FONT_DIR")) dirs.emplace_back(env);
    dirs.insert(dirs.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                             "/usr/share/fonts/TTF", "/usr/local/share/fonts"});
    for (const auto& d : dirs) {
        const std::string p = d + "/" + file;
        if (std::ifstream(p).good()) return p;
    }
    return "";
}

bool UiRenderer::init(std::string& fontError, std::string& error) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    const std::string regular = fontPath(false), bold = fontPath(true);
    if (regular.empty() || !readFile(regular, regular_)) {
        regular_.clear();
        fontError = "cannot find the font DejaVuSans.ttf (looked in $TH_FONT_DIR and "
                    "/usr/share/fonts/truetype/dejavu); install the fonts-dejavu-core package. "
                    "Text falls back to the built-in bitmap font.";
    }
    if (!bold.empty()) readFile(bold, bold_);
    textured_.program = gl::buildProgram("#define TEXTURED\n", vertexSource, fragmentSource, error);
    solid_.program = gl::buildProgram("", vertexSource, fragmentSource, error);
    if (!textured_.program || !solid_.program) {
        error = "the shaders do not build: " + error;
        return false;
    }
    for (Pass* p : {&textured_, &solid_}) p->toClip = glGetUniformLocation(p->program.get(), "toClip");
    glUseProgram(textured_.program.get());
    glUniform1i(glGetUniformLocation(textured_.program.get(), "tex"), 0);
    glUseProgram(0);
    vertexArray_ = gl::makeVertexArray();
    vertices_ = gl::makeBuffer();
    indices_ = gl::makeBuffer();
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
    const auto stride = GLsizei(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    rebuildNext_ = true; // the first frame bakes the sizes it draws
    return true;
}

float UiRenderer::bucket(float px) {
    px = std::clamp(px, smallestFontPx, largestFontPx);
    float size = smallestFontPx;
    while (size < px - 0.01f) size = std::ceil(size * fontStep);
    return size;
}

// An atlas baked apart from the one ImGui draws with, and the fonts in it.
struct UiRenderer::Baked {
    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    std::map<float, ImFont*> fonts;
    ImFont* bold = nullptr;
    Baked() = default;
    Baked(const Baked&) = delete;
    Baked& operator=(const Baked&) = delete;
    ~Baked() {
        if (atlas) IM_DELETE(atlas);
    }
};

// Touches nothing but its arguments, so that it may run on a worker (nothing else uses ImGui
// meanwhile: the frame's 2D layers wait for it).
std::unique_ptr<UiRenderer::Baked> UiRenderer::bake(const std::vector<char>& regular, const std::vector<char>& bold,
                                                    const std::vector<float>& sizes, bool overlayFirst,
                                                    const std::vector<std::uint32_t>& only) {
    auto b = std::make_unique<Baked>();
    ImFontAtlas& atlas = *b->atlas;
    const ImWchar* ranges = atlas.GetGlyphRangesDefault();
    auto add = [&](const std::vector<char>& data, float px) -> ImFont* {
        if (data.empty()) {
            ImFontConfig cfg;
            cfg.SizePixels = px;
            return atlas.AddFontDefault(&cfg);
        }
        ImFontConfig cfg;
        cfg.OversampleH = px < 32 ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        // The atlas reads the bytes in regular_ / bold_ where they are: given as its own it
        // makes no copy (one of the whole file per size otherwise), and then told they are
        // not, so it never frees them. It never writes them.
        cfg.FontDataOwnedByAtlas = true;
        ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<char*>(data.data()), int(data.size()), px, &cfg, ranges);
        atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        return font;
    };
    // The first font added is ImGui's default; keep the overlay's size first (a card drawn
    // once has no overlay).
    const float overlay = bucket(16.0f);
    if (overlayFirst) {
        b->fonts[overlay] = add(regular, overlay);
        b->bold = bold.empty() ? b->fonts[overlay] : add(bold, overlay);
    }
    const std::vector<ImWchar> glyphs(only.begin(), only.end()); // read by Build() below
    if (!glyphs.empty()) ranges = glyphs.data();
    for (float px : sizes)
        if (!b->fonts.count(px)) b->fonts[px] = add(regular, px);
    atlas.Build();
    return b;
}

void UiRenderer::rebuildFonts() {
    // Sizes no frame has drawn for a while go, so resizing the window does not grow the
    // atlas without end.
    for (auto it = lastUsed_.begin(); it != lastUsed_.end();)
        it = frame_ - it->second > 300 ? lastUsed_.erase(it) : std::next(it);
    std::vector<float> sizes;
    for (const auto& [px, frame] : lastUsed_) sizes.push_back(px);
    adopt(bake(regular_, bold_, sizes, onlyGlyphs_.empty() || lastUsed_.empty(), onlyGlyphs_));
}

void UiRenderer::bakeAhead(const std::vector<const DrawList*>& layers) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build: begin() bakes them
    if (!bakeDue()) return;
    std::vector<float> sizes;
    for (const auto& [px, frame] : lastUsed_) sizes.push_back(px);
    for (const DrawList* l : layers)
        for (const DrawCmd& c : l->cmds)
            if (c.kind == DrawKind::Text && !c.text.empty()) sizes.push_back(bucket(c.fontPx));
    // In the order rebuildFonts takes them, so the atlas is the one it would bake.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    ahead_ = std::async(std::launch::async, [this, sizes = std::move(sizes)] { return bake(regular_, bold_, sizes, true, {}); });
#else
    (void)layers;
#endif
}

void UiRenderer::adopt(std::unique_ptr<Baked> baked) {
    ImGuiIO& io = ImGui::GetIO();
    IM_DELETE(io.Fonts); // the context owns the atlas it holds, and frees that one at the end
    io.Fonts = baked->atlas;
    baked->atlas = nullptr;
    fonts_ = std::move(baked->fonts);
    boldFont_ = baked->bold;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // One byte a texel, read as white with that alpha: what ImGui's RGBA form holds, in a
    // quarter of the memory.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!fontTexture_) fontTexture_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, fontTexture_.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(fontTexture_.get())));
    io.Fonts->ClearTexData(); // the GL texture holds the pixels now
}

ImFont* UiRenderer::font(float px) {
    auto it = fonts_.lower_bound(bucket(px));
    if (it == fonts_.end()) return std::prev(fonts_.end())->second;
    return it->second;
}

void UiRenderer::begin(int width, int height, float dt, const std::vector<const DrawList*>& layers) {
    ImGui::SetCurrentContext(context_);
    ++frame_;
    if (ahead_.valid()) { // baked on a worker while the 3D view was drawn
        std::unique_ptr<Baked> baked = ahead_.get();
        for (const auto& [px, f] : baked->fonts) lastUsed_.try_emplace(px, frame_);
        adopt(std::move(baked));
        rebuildNext_ = false;
    }
    bool missing = false;
    for (const DrawList* l : layers)
        for (const DrawCmd& c : l->cmds)
            if (c.kind == DrawKind::Text && !c.text.empty()) {
                const float px = bucket(c.fontPx);
                lastUsed_[px] = frame_;
                missing = missing || !fonts_.count(px);
            }
    if (missing || rebuildNext_) rebuildFonts();
    rebuildNext_ = false;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(std::max(width, 1)), float(std::max(height, 1)));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
    list_ = ImGui::GetBackgroundDrawList();
    batches_->ends.clear();
}

void UiRenderer::drawOnce(int width, int height, const DrawList& list, TextureCache& textures) {
    ImFontGlyphRangesBuilder glyphs;
    for (const DrawCmd& c : list.cmds)
        if (c.kind == DrawKind::Text) glyphs.AddText(c.text.c_str());
    ImVector<ImWchar> ranges;
    glyphs.BuildRanges(&ranges);
    onlyGlyphs_.assign(ranges.begin(), ranges.end());
    const auto kept = lastUsed_;
    lastUsed_.clear(); // only the card's own sizes
    rebuildNext_ = true;
    begin(width, height, 0.0f, {&list});
    drawLayer(list, textures);
    int drawCalls = 0;
    long triangles = 0;
    end(drawCalls, triangles);
    lastUsed_ = kept;
    rebuildNext_ = true; // the atlas holds the card's glyphs only
    onlyGlyphs_.clear();
}

void UiRenderer::drawLayer(const DrawList& list, TextureCache& textures) {
    for (const DrawCmd& c : list.cmds) {
        const ImU32 col = toColor(c.color);
        if ((col & IM_COL32_A_MASK) == 0) continue;
        switch (c.kind) {
        case DrawKind::Text:
            drawText(c);
            break;
        case DrawKind::Circle: {
            const glm::vec2 mid = (c.min() + c.max()) * 0.5f;
            const float r = (c.max().x - c.min().x) * 0.5f;
            if (c.thickness > 0) {
                list_->AddCircle(v(mid), r - c.thickness * 0.5f, col, 0, c.thickness);
            } else {
                list_->PushTextureID(solidFill);
                Refill refill(list_);
                list_->AddCircleFilled(v(mid), r, col, 0);
                refill.apply(false);
                list_->PopTextureID();
            }
            break;
        }
        case DrawKind::Quad: {
            const GLuint tex = c.texture ? textures.get(c.texture) : 0;
            const auto& k = c.corners;
            const bool rounded = c.rounding > 0 && axisAligned(c);
            Refill refill(list_);
            if (tex) {
                const auto id = reinterpret_cast<ImTextureID>(std::intptr_t(tex));
                if (rounded)
                    list_->AddImageRounded(id, v(k[0]), v(k[2]), ImVec2(0, 0), ImVec2(1, 1), col, c.rounding);
                else
                    list_->AddImageQuad(id, v(k[0]), v(k[1]), v(k[2]), v(k[3]), ImVec2(0, 0), ImVec2(1, 0),
                                        ImVec2(1, 1), ImVec2(0, 1), col);
            } else {
                list_->PushTextureID(solidFill);
                if (rounded) list_->AddRectFilled(v(k[0]), v(k[2]), col, c.rounding);
                else if (axisAligned(c) && onPixelGrid(c)) list_->AddRectFilled(v(k[0]), v(k[2]), col); // no fringe
                else list_->AddQuadFilled(v(k[0]), v(k[1]), v(k[2]), v(k[3]), col);
                list_->PopTextureID();
            }
            if (rounded) refill.apply(true);
            break;
        }
        }
        batches_->ends.push_back(unsigned(list_->IdxBuffer.Size));
    }
}

void UiRenderer::drawText(const DrawCmd& c) {
    if (c.text.empty() || c.fontPx <= 0) return;
    ImFont* f = font(c.fontPx);
    const float size = c.fontPx, scale = size / f->FontSize;
    const glm::vec2 lo = c.min(), hi = c.max();
    const float width = hi.x - lo.x;
    // Lines: the text's own breaks, then word wrap at the rectangle's width.
    struct Line {
        const char *begin, *end;
    };
    Line lines[64];
    int count = 0;
    const char* s = c.text.c_str();
    const char* const textEnd = s + c.text.size();
    while (s <= textEnd && count < 64) {
        const char* para = std::find(s, textEnd, '\n');
        const char* p = s;
        do {
            const char* brk = width > 0 ? f->CalcWordWrapPositionA(scale, p, para, width) : para;
            if (brk <= p) brk = std::min(para, p + 1);
            const char* e = brk;
            while (e > p && e[-1] == ' ') --e;
            lines[count++] = {p, e};
            p = brk;
            while (p < para && *p == ' ') ++p;
        } while (p < para && count < 64);
        s = para + 1;
    }
    const float lineH = size * 1.15f, total = lineH * float(count);
    float y = lo.y + ((hi.y - lo.y) - total) * 0.5f + (lineH - size) * 0.5f;
    const ImU32 col = toColor(c.color);
    for (int i = 0; i < count; ++i, y += lineH) {
        const float w = f->CalcTextSizeA(size, 1e9f, 0.0f, lines[i].begin, lines[i].end).x;
        float x = lo.x;
        if (c.align == TextAlign::Center) x = lo.x + (width - w) * 0.5f;
        else if (c.align == TextAlign::Right) x = hi.x - w;
        list_->AddText(f, size, ImVec2(std::round(x), std::round(y)), col, lines[i].begin, lines[i].end);
    }
}

void UiRenderer::drawSpinner(bool large, double seconds) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const float unit = std::min(size.x, size.y);
    const float radius = unit * (large ? 0.1f : 0.06f), dot = radius * 0.18f;
    const ImVec2 mid(size.x * 0.5f, size.y * 0.5f);
    constexpr int dots = 12;
    const int lead = int(std::floor(seconds * dots)) % dots; // one turn per second
    list_ = ImGui::GetForegroundDrawList();
    for (int i = 0; i < dots; ++i) {
        const float a = 2.0f * glm::pi<float>() * float(i) / float(dots) - glm::half_pi<float>();
        const int behind = (lead - i + dots) % dots;
        const float alpha = 1.0f - float(behind) / float(dots) * 0.85f;
        list_->AddCircleFilled(ImVec2(mid.x + std::cos(a) * radius, mid.y + std::sin(a) * radius), dot,
                               toColor({1, 1, 1, alpha}), 12);
    }
    list_ = ImGui::GetBackgroundDrawList();
}

void UiRenderer::drawStats(const FrameStats& s) {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowBgAlpha(0.65f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoNav |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Frame statistics", nullptr, flags)) {
        ImGui::PushFont(boldFont_);
        ImGui::TextUnformatted("Frame statistics (F3)");
        ImGui::PopFont();
        ImGui::Text("frame   %6.2f ms  (%.0f FPS)", s.frameMs, s.fps);
        ImGui::Text("update  %6.2f ms", s.updateMs);
        ImGui::Text("physics %6.2f ms", s.physicsMs);
        ImGui::Text("render  %6.2f ms", s.renderMs);
        ImGui::Text("draw calls %d, triangles %ld", s.drawCalls, s.triangles);
    }
    ImGui::End();
}

void UiRenderer::end(int& drawCalls, long& triangles) {
    ImGui::Render();
    render(*ImGui::GetDrawData(), drawCalls, triangles);
    list_ = nullptr;
}

void UiRenderer::render(const ImDrawData& data, int& drawCalls, long& triangles) {
    const int width = int(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = int(data.DisplaySize.y * data.FramebufferScale.y);
    if (width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
    // The state the 3D passes set goes back as it was.
    GLint program = 0, texture = 0, arrayBuffer = 0, vertexArray = 0, activeTexture = 0;
    GLint viewport[4], scissor[4], blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
    const GLenum toggles[] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST};
    bool enabled[std::size(toggles)];
    for (std::size_t i = 0; i < std::size(toggles); ++i) enabled[i] = glIsEnabled(toggles[i]);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    for (Pass* p : {&textured_, &solid_}) {
        glUseProgram(p->program.get());
        glUniform2f(p->toClip, 2.0f / data.DisplaySize.x, 2.0f / data.DisplaySize.y);
    }
    const Pass* current = &solid_;
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    const glm::vec2 scale{data.FramebufferScale.x, data.FramebufferScale.y};
    const glm::vec2 origin{data.DisplayPos.x, data.DisplayPos.y};
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        Batches& b = *batches_;
        b.build(list, &list == ImGui::GetBackgroundDrawList() ? b.ends : std::vector<unsigned>{});
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.indices.size()) * GLsizeiptr(sizeof(ImDrawIdx)),
                     b.indices.data(), GL_STREAM_DRAW);
        for (const Batches::Run& run : b.runs) {
            if (run.callback) {
                if (run.callback->UserCallback != ImDrawCallback_ResetRenderState) run.callback->UserCallback(&list, run.callback);
                continue;
            }
            const glm::vec2 lo = (glm::vec2{run.clip.x, run.clip.y} - origin) * scale;
            const glm::vec2 hi = (glm::vec2{run.clip.z, run.clip.w} - origin) * scale;
            if (hi.x <= lo.x || hi.y <= lo.y || run.count == 0) continue;
            glScissor(int(lo.x), int(float(height) - hi.y), int(hi.x - lo.x), int(hi.y - lo.y));
            const Pass* pass = run.texture == solidFill ? &solid_ : &textured_;
            if (pass != current) glUseProgram(pass->program.get());
            current = pass;
            if (pass == &textured_) glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::intptr_t>(run.texture)));
            glDrawElements(GL_TRIANGLES, GLsizei(run.count), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::intptr_t(run.first * sizeof(ImDrawIdx))));
            ++drawCalls;
            triangles += long(run.count / 3);
        }
    }

    glUseProgram(GLuint(program));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glBlendEquationSeparate(GLenum(blendEqRgb), GLenum(blendEqAlpha));
    glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
    for (std::size_t i = 0; i < std::size(toggles); ++i) (enabled[i] ? glEnable : glDisable)(toggles[i]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

} // namespace platform
