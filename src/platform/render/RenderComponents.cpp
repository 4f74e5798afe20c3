// Registration and the small non-drawing parts of the render components. Drawing itself is
// the back end's (GL or null).
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace qmx {

QMX_REGISTER_COMPONENT(MeshRenderer)
QMX_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::DeclareSettings(Settings<SpriteRenderer>& s) {
    s.Field("sprite", &SpriteRenderer::sprite)
        .Field("rect", &SpriteRenderer::rect)
        .Field("color", &SpriteRenderer::color)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("visible", &SpriteRenderer::visible);
}

QMX_REGISTER_COMPONENT(Camera)

void Camera::DeclareSettings(Settings<Camera>& s) {
    s.Field("fieldOfView", &Camera::fieldOfView)
        .Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("clear", &Camera::clear)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("viewport", &Camera::viewport);
}

QMX_REGISTER_COMPONENT(Light)

void Light::DeclareSettings(Settings<Light>& s) {
    s.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

QMX_REGISTER_COMPONENT(RenderSettingsSource)

void RenderSettingsSource::DeclareSettings(Settings<RenderSettingsSource>& s) {
    s.Field("ambientLight", &RenderSettingsSource::ambientLight)
        .Field("fog", &RenderSettingsSource::fog)
        .Field("fogColor", &RenderSettingsSource::fogColor)
        .Field("fogStartDistance", &RenderSettingsSource::fogStartDistance)
        .Field("fogEndDistance", &RenderSettingsSource::fogEndDistance)
        .Field("skyTop", &RenderSettingsSource::skyTop)
        .Field("skyBottom", &RenderSettingsSource::skyBottom);
}

// The path is compared on each call but loaded only when it changes. Whatever Load returned is
// kept, so a path that gave no texture is not tried again every frame.
TextureId SpriteRenderer::Texture() {
    if (m_Loaded != sprite) {
        m_Loaded = sprite;
        m_Texture = sprite.empty() ? 0 : Textures::Load(sprite, true);
    }
    return m_Texture;
}

// Takes ownership of the index: the previous own mesh is removed first, unless it is the same one,
// which would free the mesh about to be drawn.
void MeshRenderer::UseOwnMesh(int index) {
    if (m_OwnMesh >= 0 && m_OwnMesh != index) Meshes::Remove(m_OwnMesh);
    m_OwnMesh = index;
    m_MeshIndex = index;
    mesh = "(own mesh)";
    // Matching names stop MeshIndex from looking up the placeholder, which would replace the index
    // just set. Assigning another name to mesh later makes it resolve again.
    m_ResolvedMesh = mesh;
}

void MeshRenderer::OnDestroy() {
    if (m_OwnMesh >= 0) Meshes::Remove(m_OwnMesh);
    // Forget the index once freed: it can be reused for another mesh, which a second removal would
    // take away.
    m_OwnMesh = -1;
}

int MeshRenderer::MeshIndex() {
    if (m_ResolvedMesh != mesh) {
        // Stored before the lookup, so an unknown name is searched for and warned about once, not
        // every frame.
        m_ResolvedMesh = mesh;
        m_MeshIndex = Meshes::Find(mesh);
        if (m_MeshIndex < 0)
            Log::Warning("MeshRenderer on '" + GetEntity()->name + "': unknown mesh '" + mesh +
                         "'");
    }
    return m_MeshIndex;
}

// Also works out m_Translucent, so call this before TextureIsTranslucent, as
// RenderQueue::AddMeshes does; otherwise the flag belongs to the previous texture.
TextureId MeshRenderer::Texture() {
    if (m_LoadedTexture != material.texture) {
        m_LoadedTexture = material.texture;
        m_Texture = m_LoadedTexture.empty() ? 0 : Textures::Load(m_LoadedTexture);
        // Fully clear pixels are cut out in the shader; anything in between needs blending.
        m_Translucent = false;
        if (Image* img = Textures::Get(m_Texture)) {
            // Mesh textures tile and scroll (see Material); sprites and UI keep clamping so
            // atlas cells do not bleed into each other.
            img->repeat = true;
            // Alpha is every fourth byte, starting at 3. Alphas of only 0 and 255 leave the mesh
            // opaque; a single 128 makes it blended and ends the scan.
            for (size_t i = 3; i < img->rgba.size() && !m_Translucent; i += 4)
                m_Translucent = img->rgba[i] > 0 && img->rgba[i] < 255;
        }
    }
    return m_Texture;
}

glm::mat4 Camera::Projection(float aspect) const {
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 at aspect 2 shows 10 units by 20
        // across.
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip, farClip);
}

// Widens the vertical angle on narrow viewports until the horizontal one reaches its minimum. For
// a minimum of 60 and a fieldOfView of 60, aspect 0.5 needs 2 * atan(0.577 / 0.5), about 98
// degrees, and gets it; aspect 2 needs only about 32, so 60 stays. The cap of 150 limits the
// widening, not fieldOfView itself.
float Camera::VerticalFieldOfView(float aspect) const {
    if (minHorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return fieldOfView;
    float needed =
        2.0f * std::atan(std::tan(glm::radians(minHorizontalFieldOfView) * 0.5f) / aspect);
    return std::max(fieldOfView, std::min(glm::degrees(needed), 150.0f));
}

glm::mat4 Camera::View() const {
    // The world is seen with +X to the right, +Y up and +Z ahead; GL's eye space looks along
    // -Z, so the inverse of the camera's placement (scale ignored) is mirrored in Z.
    Entity* e = GetEntity();
    glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), e->Position()) * glm::mat4_cast(e->Rotation());
    // A point 5 units ahead of the camera ends at z = -5, which is why RenderQueue negates z to
    // get depth. The mirror also reverses the winding of triangles in eye space.
    return glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f}) * glm::inverse(placement);
}

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    // Kept between calls: game code asks every frame.
    static std::vector<Camera*> s_All;
    s_All.clear();
    Engine::Current().FindObjectsOfType(s_All);
    // Among cameras tagged MainCamera the lowest depth wins, and the strict comparison keeps the
    // first found on a tie. With none tagged, the first camera of any tag is used; with no
    // cameras, the result is null.
    Camera* best = nullptr;
    for (Camera* c : s_All)
        if (c->GetEntity()->tag == "MainCamera" && (!best || c->depth < best->depth)) best = c;
    if (!best && !s_All.empty()) best = s_All.front();
    return best;
}

Light* Light::Main() {
    return Engine::HasCurrent() ? Engine::Current().FindObjectOfType<Light>() : nullptr;
}

glm::vec4 RenderSettings::ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
bool RenderSettings::fog = false;
glm::vec4 RenderSettings::fogColor{0.7f, 0.8f, 0.9f, 1.0f};
float RenderSettings::fogStartDistance = 40.0f;
float RenderSettings::fogEndDistance = 160.0f;
glm::vec4 RenderSettings::skyTop{0.35f, 0.6f, 0.95f, 1.0f};
glm::vec4 RenderSettings::skyBottom{0.75f, 0.87f, 0.97f, 1.0f};

namespace {
// An id is an index into values. Entries are never erased, so ids held by ShaderGlobal and
// RenderQueue stay valid.
struct Globals {
    std::unordered_map<std::string, int> ids;
    std::vector<float> values;
};
// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
Globals& G() {
    static Globals g;
    return g;
}
}  // namespace

void RenderSettings::Reset() {
    ambientLight = {0.4f, 0.4f, 0.45f, 1.0f};
    fog = false;
    // Values are zeroed but names keep their ids, because callers cache them.
    for (float& v : G().values) v = 0.0f;
}

int RenderSettings::GlobalId(const std::string& name) {
    Globals& g = G();
    auto it = g.ids.find(name);
    if (it != g.ids.end()) return it->second;
    // The next free slot is the id: with two names known, the third gets 2. The value must be
    // pushed along with it to keep the two containers in step.
    int id = static_cast<int>(g.values.size());
    g.ids[name] = id;
    g.values.push_back(0.0f);
    return id;
}

// Ids out of range are ignored, including the -1 that ShaderGlobal uses for an empty name.
void RenderSettings::SetGlobalFloat(int id, float value) {
    if (id >= 0 && id < static_cast<int>(G().values.size())) G().values[id] = value;
}
float RenderSettings::GetGlobalFloat(int id) {
    return id >= 0 && id < static_cast<int>(G().values.size()) ? G().values[id] : 0.0f;
}
void RenderSettings::SetGlobalFloat(const std::string& name, float value) {
    SetGlobalFloat(GlobalId(name), value);
}
// Reading an unknown name registers it with the value 0, so the id exists before anything sets it.
float RenderSettings::GetGlobalFloat(const std::string& name) {
    return GetGlobalFloat(GlobalId(name));
}

// Overwrites the shared settings as a whole; RenderQueue copies them into the frame at its next
// Build.
void RenderSettingsSource::Apply() const {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::skyTop = skyTop;
    RenderSettings::skyBottom = skyBottom;
}

}  // namespace qmx
