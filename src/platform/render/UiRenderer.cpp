#include "platform/render/UiRenderer.hpp"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

constexpr float smallestFontPx = 10.0f;
constexpr float largestFontPx = 320.0f;
constexpr float fontStep = 1.12f; // sizes on the ladder; text is scaled down by at most this

ImU32 toColor(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 v(glm::vec2 p) { return {p.x, p.y}; }

bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

bool axisAligned(const DrawCmd& c) {
    const auto& k = c.corners;
    return k[0].y == k[1].y && k[1].x == k[2].x && k[2].y == k[3].y && k[3].x == k[0].x && k[0].x < k[1].x &&
           k[0].y < k[3].y;
}

} // namespace

UiRenderer::~UiRenderer() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (backendReady_) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context_);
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

bool UiRenderer::init(std::string& fontError) {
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
    backendReady_ = ImGui_ImplOpenGL3_Init("#version 300 es");
    if (!backendReady_) return false;
    rebuildNext_ = true; // the first frame bakes the sizes it draws
    return true;
}

float UiRenderer::bucket(float px) {
    px = std::clamp(px, smallestFontPx, largestFontPx);
    float size = smallestFontPx;
    while (size < px - 0.01f) size = std::ceil(size * fontStep);
    return size;
}

void UiRenderer::rebuildFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    fonts_.clear();
    boldFont_ = nullptr;
    // Sizes no frame has drawn for a while go, so resizing the window does not grow the
    // atlas without end.
    for (auto it = lastUsed_.begin(); it != lastUsed_.end();)
        it = frame_ - it->second > 300 ? lastUsed_.erase(it) : std::next(it);
    const ImWchar* ranges = io.Fonts->GetGlyphRangesDefault();
    auto add = [&](std::vector<char>& data, float px) -> ImFont* {
        if (data.empty()) {
            ImFontConfig cfg;
            cfg.SizePixels = px;
            return io.Fonts->AddFontDefault(&cfg);
        }
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false; // the bytes stay in regular_ / bold_
        cfg.OversampleH = px < 32 ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        return io.Fonts->AddFontFromMemoryTTF(data.data(), int(data.size()), px, &cfg, ranges);
    };
    // The first font added is ImGui's default; keep the overlay's size first (a card drawn
    // once has no overlay).
    const float overlay = bucket(16.0f);
    if (onlyGlyphs_.empty() || lastUsed_.empty()) {
        fonts_[overlay] = add(regular_, overlay);
        boldFont_ = bold_.empty() ? fonts_[overlay] : add(bold_, overlay);
    }
    const std::vector<ImWchar> only(onlyGlyphs_.begin(), onlyGlyphs_.end()); // read by Build() below
    if (!only.empty()) ranges = only.data();
    for (const auto& [px, frame] : lastUsed_)
        if (!fonts_.count(px)) fonts_[px] = add(regular_, px);
    io.Fonts->Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

ImFont* UiRenderer::font(float px) {
    auto it = fonts_.lower_bound(bucket(px));
    if (it == fonts_.end()) return std::prev(fonts_.end())->second;
    return it->second;
}

void UiRenderer::begin(int width, int height, float dt, const std::vector<const DrawList*>& layers) {
    ImGui::SetCurrentContext(context_);
    ++frame_;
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
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    list_ = ImGui::GetBackgroundDrawList();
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
            if (c.thickness > 0) list_->AddCircle(v(mid), r - c.thickness * 0.5f, col, 0, c.thickness);
            else list_->AddCircleFilled(v(mid), r, col, 0);
            break;
        }
        case DrawKind::Quad: {
            const GLuint tex = c.texture ? textures.get(c.texture) : 0;
            const auto& k = c.corners;
            const bool rounded = c.rounding > 0 && axisAligned(c);
            if (tex) {
                const auto id = reinterpret_cast<ImTextureID>(std::intptr_t(tex));
                if (rounded)
                    list_->AddImageRounded(id, v(k[0]), v(k[2]), ImVec2(0, 0), ImVec2(1, 1), col, c.rounding);
                else
                    list_->AddImageQuad(id, v(k[0]), v(k[1]), v(k[2]), v(k[3]), ImVec2(0, 0), ImVec2(1, 0),
                                        ImVec2(1, 1), ImVec2(0, 1), col);
            } else if (rounded) {
                list_->AddRectFilled(v(k[0]), v(k[2]), col, c.rounding);
            } else {
                list_->AddQuadFilled(v(k[0]), v(k[1]), v(k[2]), v(k[3]), col);
            }
            break;
        }
        }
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
    ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.ElemCount > 0 && !cmd.UserCallback) {
                ++drawCalls;
                triangles += long(cmd.ElemCount / 3);
            }
    ImGui_ImplOpenGL3_RenderDrawData(data);
    list_ = nullptr;
}

} // namespace platform
