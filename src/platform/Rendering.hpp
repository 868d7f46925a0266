#pragma once
// What the scene gives the renderer: meshes (CPU data, uploaded lazily), materials,
// mesh renderers with a replaceable main material, cameras and the scene's lighting.
// Headless runs keep all of it and draw nothing.
#include "platform/Component.hpp"
#include "platform/Textures.hpp"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Platform;

struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors; // per vertex, multiplied with the material colour; may be empty
    std::vector<glm::vec2> uvs;    // may be empty
    std::vector<std::uint32_t> indices;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    std::uint32_t version = 1; // bump after changing the data
    // The renderer lets go of the vertices and indices once the GPU holds them (the bounds
    // stay, for culling). A mesh whose data is changed afterwards keeps them.
    bool keepData = false;
    // A cheaper stand-in drawn instead when the renderer is farther than farDistance metres
    // from the camera (0 = never); it may have a stand-in of its own further out. Copies of a
    // mesh share it, so far copies still instance.
    std::shared_ptr<Mesh> farMesh;
    float farDistance = 0.0f;
    float drawDistance = 0.0f; // metres: not drawn farther from the camera (0 = to the fog)
    // A cheaper mesh that casts this one's shadow, for shapes whose outline it keeps to within
    // a shadow map texel (nullptr: the mesh casts its own).
    std::shared_ptr<Mesh> shadowMesh;
    void releaseData();
    void computeBounds();
    void computeFlatNormals(); // unshares vertices: the low-poly faceted look
    void append(const Mesh& other, const glm::mat4& transform, glm::vec4 color = glm::vec4(1.0f));
};
using MeshRef = std::shared_ptr<Mesh>;

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    TextureId texture = 0;
    bool unlit = false;      // ignores the sun (signs, sky props)
    float shininess = 0.0f;  // 0 = matte
    // A water surface: colour is the water's body (alpha: how much of the bed it hides seen
    // from straight above); the renderer adds the sky's reflection, the sun's glint and
    // ripples. Drawn after everything opaque, without shadows or texture.
    bool water = false;
    // A detail texture laid over the ground in world x and z (no texture coordinates): close
    // to the camera each face's colour is multiplied by twice the channel its vertex alpha
    // names (see groundKind), fading to the plain colour farther off (worked out per vertex:
    // for ground cut in cells of a few metres). With a detail texture the vertex alpha says
    // which ground it is, not how see-through.
    TextureId detail = 0;
};

// Vertex alphas of a material with a detail texture: the channel that shows on the face.
// Values in between blend the two kinds beside them (0.7: worn asphalt half gravel).
namespace groundKind {
inline constexpr float grass = 0.2f, dirt = 0.4f, gravel = 0.6f, asphalt = 0.8f, plain = 1.0f;
} // namespace groundKind
using MaterialRef = std::shared_ptr<Material>;

class TerrainRenderer;

class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;
    MeshRef mesh;
    bool castShadows = true;
    bool receiveShadows = true;
    // The main material; replacing it takes effect at the next frame.
    const MaterialRef& material() const { return material_; }
    void setMaterial(MaterialRef m) { material_ = std::move(m); }
    // A heightfield drawn by distance instead of a mesh (see TerrainRenderer).
    virtual const TerrainRenderer* terrain() const { return nullptr; }
    // Every live renderer of the current engine (the renderer filters by activity).
    static const std::vector<MeshRenderer*>& all();

private:
    Platform* platform_; // whose list it is on
    MaterialRef material_ = std::make_shared<Material>();
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1500.0f;
    int depth = 0;              // the enabled camera with the highest depth draws the view
    glm::vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    bool drawSky = true;        // sky gradient from RenderSettings instead of clearColor
    static Camera* main();      // the camera that draws now, or nullptr
    // View (camera +z looks into the screen, +x to the right) and projection for an aspect.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;

private:
    Platform* platform_; // whose list it is on
};

// Lighting and atmosphere of the current scene (set by the scene build).
struct RenderSettings {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -0.8f, -0.35f)); // light travels along it
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    glm::vec3 ambientColor{0.42f, 0.46f, 0.52f};
    glm::vec3 skyTop{0.30f, 0.52f, 0.85f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.95f};
    glm::vec3 fogColor{0.75f, 0.83f, 0.92f};
    // Drawn into the sky: clouds (cover 0: none, 1: overcast), and on the horizon a ring of far
    // ridges and a nearer band of forest (heights in radians above the horizon; 0: none).
    glm::vec3 cloudColor{0.96f, 0.96f, 0.97f};
    float cloudCover = 0.0f;
    glm::vec3 ridgeColor{0.52f, 0.60f, 0.70f};
    float ridgeHeight = 0.0f;
    glm::vec3 forestColor{0.20f, 0.30f, 0.24f};
    float forestHeight = 0.0f;
    float fogStart = 150.0f, fogEnd = 900.0f; // metres from the camera
    bool shadows = true;
    float shadowDistance = 120.0f; // metres covered by the sun's shadow map around the camera
    // 0: crisp shadows of a clear sun; 1: the diffuse light under a cloud deck, shadows
    // fainter and their edges blurred.
    float shadowSoftness = 0.0f;
    // Metres from the camera where a ground detail texture (Material::detail) starts to
    // fade, and where it is gone and the ground is drawn without it.
    float detailFadeStart = 25.0f, detailFadeEnd = 55.0f;
    static RenderSettings& current(); // the current engine's; a new engine starts from the defaults above
};

} // namespace platform
