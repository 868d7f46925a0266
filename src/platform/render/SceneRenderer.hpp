#pragma once
// The 3D view: every active MeshRenderer of the current engine seen by the main camera,
// lit by the sun with ambient light, shadowed from one sun shadow map (PCF), fogged, over a
// sky gradient. Renderers that share a mesh and a material are drawn in one instanced call;
// meshes and instances outside the view are skipped.
#include "platform/Display.hpp"
#include "platform/Rendering.hpp"
#include "platform/render/Gl.hpp"
#include "platform/render/MeshUpload.hpp"
#include "platform/render/GpuTerrain.hpp"
#include "platform/render/Sky.hpp"
#include "platform/render/TerrainHorizon.hpp"
#include "platform/render/TextureCache.hpp"
#include "platform/render/Water.hpp"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class SceneRenderer {
public:
    int shadowMapSize = 1024; // texels per side; llvmpipe fills this cheaply

    bool init(std::string& error);
    // Draws into the bound framebuffer of that size (clears it first). Midway it waits for the
    // frame before to be drawn, if it is not yet (see mainPass).
    void draw(int width, int height, TextureCache& textures, RenderCounters& counters, gl::FramePacer& pacer);
    // Drops GPU copies of meshes no renderer holds any more.
    void releaseUnused();
    std::size_t uploadedMeshes() const { return meshes_.size(); }

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        std::uint32_t version = 0;
        gl::Buffer vertices, indices;
        glm::vec3 center{0.0f}, extent{0.0f}; // local bounds
        float radius = 0.0f;
        // Each piece indexes its own run of vertices with 16-bit indices; the pieces of a
        // big mesh are squares of its ground plan, culled one by one.
        struct Piece {
            gl::VertexArray vao;
            DrawRange draw;
            glm::vec3 center, extent;
        };
        std::vector<Piece> pieces;
    };
    struct Item {
        const DrawRange* draw;
        const Material* material;
        std::uint32_t matrix;       // index into matrices_
        bool castShadows, receiveShadows;
        bool detail = false;        // near enough for the material's ground detail
        bool ground = false;        // a terrain square, in world space
    };
    struct Group {
        const DrawRange* draw;
        const Material* material;
        std::uint32_t first, count; // instances in the instance buffer
        bool receiveShadows, detail, ground;
    };
    struct LitProgram {
        gl::Program program;
        GLint viewProj, shadowMatrix, color, sunDir, sunColor, ambient, cameraPos, fog, fogColor, unlit,
            shininess, shadowMap, texture, shadowOffset, shadowSoft, kindAlpha, detailFade, detailScale;
        bool tried = false; // compiled, or failed to
    };
    struct FrameUniforms {
        glm::mat4 viewProj{1.0f}, shadowMatrix{1.0f};
        glm::vec3 cameraPos{0.0f};
    };
    using Planes = std::array<glm::vec4, 6>;

    GpuMesh* upload(const MeshRef& mesh);
    GpuMesh* uploaded(const MeshRef& mesh); // its GPU copy if that is as the mesh is now, else nullptr
    void prepareNewMeshes(std::vector<const Mesh*>& fresh);
    GpuTerrain& terrainFor(const TerrainRenderer& renderer);
    // The mesh's pieces in view; each receives shadows only where it reaches into the sun's
    // square (`sun`, nullptr: nowhere), and gets the ground detail within `detailReach`.
    void addItems(GpuMesh* mesh, const glm::mat4& world, const Planes& planes, const Planes* sun, glm::vec3 eye,
                  float fogEnd, float detailReach, const Item& base, std::vector<Item>& out, bool& any);
    bool addTerrain(const TerrainRenderer& r, const glm::mat4& world, const Planes& view, const Planes& light,
                    bool shadows, glm::vec3 eye, float fogEnd, const Item& base);
    void collect(const Planes& view, const Planes& light, bool shadows, glm::vec3 eye, glm::vec3 forward, float fogEnd);
    void buildGroups(std::vector<Item>& items, std::vector<Group>& out, bool forShadow);
    void uploadInstances();
    void shadowPass(const glm::mat4& lightViewProj, RenderCounters& counters);
    void mainPass(const glm::mat4& viewProj, const glm::mat4& shadowMatrix, glm::vec3 cameraPos,
                  TextureCache& textures, RenderCounters& counters, gl::FramePacer& pacer);
    void drawSky(const glm::mat4& view, const glm::mat4& proj, RenderCounters& counters);
    void drawGroup(const Group& g, RenderCounters& counters);
    void drawWater(const Group& g, const glm::mat4& viewProj, glm::vec3 cameraPos, RenderCounters& counters);
    bool initLit(LitProgram& p, int surface, int shadow, bool ground, std::string& error);
    // The lit program for a surface and shadow kind, compiled when first wanted (all but the
    // plain one: each costs a few milliseconds and about a megabyte, and most scenes draw with
    // few of them). One that fails is logged, and a plainer one stands in for it.
    const LitProgram* lit(int surface, int shadow, bool ground);
    void setFrameUniforms(const LitProgram& p);
    bool initShadowMap();

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Mesh*, MeshUpload> prepared_; // upload forms made ahead, this frame
    // Stand-ins of the meshes uploaded last frame: they go up in the next, so none keeps its
    // CPU copy until it is first seen far off, and the frame that brings their meshes does not
    // wait for them.
    std::vector<std::weak_ptr<Mesh>> standInsDue_;
    std::unordered_map<const TerrainRenderer*, GpuTerrain> terrains_;
    TerrainHorizon horizon_; // this frame's, of the first ground drawn
    // [meshes, ground][plain, textured, ground detail][unshadowed, shadowed, soft shadows]
    LitProgram lit_[2][3][3];
    FrameUniforms frame_;  // this frame's, for programs compiled during it
    gl::Program shadowProgram_;
    GLint shadowViewProj_ = -1;
    Sky sky_;
    WaterProgram water_;
    gl::Texture shadowMap_;
    gl::Framebuffer shadowFbo_;
    gl::Buffer instanceBuffer_;
    std::size_t instanceCapacity_ = 0;
    int builtShadowSize_ = 0;
    float shadowTexelMetres_ = 0.1f; // the sun's shadow map texel on the ground, this frame

    // Per-frame lists, kept to reuse their memory.
    std::vector<glm::mat4> matrices_;     // world matrices of this frame's renderers
    std::vector<std::pair<MeshRenderer*, GpuMesh*>> drawn_; // this frame's renderers, with any current GPU copy
    std::vector<Item> viewItems_, shadowItems_;
    std::vector<Group> viewGroups_, shadowGroups_;
    std::vector<glm::mat4> instances_;    // instance buffer contents
    std::uint64_t frames_ = 0;
};

} // namespace platform
