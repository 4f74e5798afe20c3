// The OpenGL ES 3.0 back end (the browser build runs the same code on WebGL 2): primitive
// meshes in buffers made once, textures uploaded lazily from Textures, cameras with their clear
// modes, the world program, the overlay in batches, the colour-curve pass, frame read-back.
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/ColorCurves.h"
#include "platform/render/GLShaders.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"

namespace qmx {
namespace {

// Slot i of m_Meshes holds the buffers of mesh i. Primitives are filled once by Start; for
// run-time meshes MeshFor compares `generation` with the store's and uploads again when they
// differ.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t generation = 0;  // of a run-time mesh (Meshes::Generation)
};

// Slot id - 1 of m_Textures holds the GPU copy of image `id`; a zero `id` here means no GL texture
// has been made yet. `version` is the image version last uploaded, which TextureFor passes to
// PlanTextureUpdate.
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    const Image* image = nullptr;  // a cleared and refilled store reuses ids
    bool repeat = false;
};

// Attributes 0, 1 and 2 of the overlay program read this layout through the offsets set in Start,
// so a change of fields here needs the same change there.
struct OverlayVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Start fills these by position from a braced list, so the order of the fields must match the
// order of the names looked up there.
struct WorldUniforms {
    GLint instanced, model, view, projection, normalMatrix, uvRect, curve, texture, color, emission,
        lit, blink, lightDir, lightColor, ambient, fogColor, fog;
};

// Start must succeed before anything else is called, and needs a current GL context. Each Draw
// then renders the camera passes into the window or an offscreen target, copies the target to the
// window if one was used, and puts the overlay on top. Several members shadow GL state
// (m_BoundTexture, m_Culling, m_CullFront) to skip repeated calls, so code that changes that state
// directly must update them too.
class GLBackend : public RenderBackend {
public:
    // Returns false before any buffer or texture is made if one of the four programs fails to
    // build.
    bool Start() {
        m_World = gl::BuildProgram("world", gl::k_WorldVertex, gl::k_WorldFragment);
        m_Sky = gl::BuildProgram("sky", gl::k_SkyVertex, gl::k_SkyFragment);
        m_Overlay = gl::BuildProgram("overlay", gl::k_OverlayVertex, gl::k_OverlayFragment);
        m_Post = gl::BuildProgram("curves", gl::k_PostVertex, gl::k_PostFragment);
        if (!m_World || !m_Sky || !m_Overlay || !m_Post) return false;
        auto u = [this](const char* n) { return glGetUniformLocation(m_World, n); };
        // The names stand in the order of the fields of WorldUniforms; a name moved here would
        // silently put a location in the wrong field.
        m_U = {u("u_Instanced"),    u("u_Model"),      u("u_View"),    u("u_Projection"),
               u("u_NormalMatrix"), u("u_UvRect"),     u("u_Curve"),   u("u_Texture"),
               u("u_Color"),        u("u_Emission"),   u("u_Lit"),     u("u_Blink"),
               u("u_LightDir"),     u("u_LightColor"), u("u_Ambient"), u("u_FogColor"),
               u("u_Fog")};
        m_SkyTop = glGetUniformLocation(m_Sky, "u_Top");
        m_SkyBottom = glGetUniformLocation(m_Sky, "u_Bottom");
        m_SkyHorizon = glGetUniformLocation(m_Sky, "u_Horizon");
        m_OverlayScreen = glGetUniformLocation(m_Overlay, "u_Screen");
        // Sampler units belong to the program and glUniform acts on the program in use, so each
        // program is made current once here and the units need no setting later. Unit 0 is the
        // main image everywhere; unit 1 is only for the curve table.
        glUseProgram(m_Overlay);
        glUniform1i(glGetUniformLocation(m_Overlay, "u_Texture"), 0);
        glUseProgram(m_Post);
        glUniform1i(glGetUniformLocation(m_Post, "u_Scene"), 0);
        glUniform1i(glGetUniformLocation(m_Post, "u_Curves"), 1);
        glUseProgram(m_World);
        glUniform1i(m_U.texture, 0);

        // This buffer must exist before the uploads below, because each mesh's vertex array
        // records it as the source of its per-instance matrix.
        glGenBuffers(1, &m_InstanceVbo);
        for (int i = 0; i < Meshes::k_PrimitiveCount; ++i) Upload(i);
        // A vertex array without attributes, bound for the sky and curve passes, which draw three
        // vertices with no buffer behind them.
        glGenVertexArrays(1, &m_EmptyVao);

        // One white texel, used for texture id 0 and for images that are missing or have too few
        // pixels.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_White);
        glBindTexture(GL_TEXTURE_2D, m_White);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetFilter(true, false);

        // Only the storage is made here. ApplyCurves writes the 256 entries when the baked table
        // differs from m_CurveSent.
        glGenTextures(1, &m_CurveLut);
        glBindTexture(GL_TEXTURE_2D, m_CurveLut);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetFilter(false, false);

        glGenVertexArrays(1, &m_OverlayVao);
        glGenBuffers(1, &m_OverlayVbo);
        glGenBuffers(1, &m_OverlayIbo);
        // The vertex array remembers the attribute pointers and the index buffer bound while it is
        // current, so DrawOverlay only has to bind the array again.
        glBindVertexArray(m_OverlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_OverlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_OverlayIbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
        glBindVertexArray(0);

        // Room for 64 images and 1024 quads (four vertices each) before these lists have to grow
        // during a run.
        m_Textures.reserve(64);
        m_OverlayVertices.reserve(4096);
        Log::Info(std::string("Renderer: ") +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return true;
    }

    bool Draws() const override { return m_Live; }

    // Clearing m_Live first makes a second call do nothing, and makes Draw and ReadPixels return
    // early from then on. The GL context must still be current. Names that are still 0, such as a
    // target that was never needed, are ignored by the delete calls.
    void Release() override {
        if (!m_Live) return;
        m_Live = false;
        for (GpuMesh& m : m_Meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (GpuTexture& t : m_Textures)
            if (t.id) glDeleteTextures(1, &t.id);
        m_Textures.clear();
        GLuint textures[] = {m_White, m_CurveLut, m_TargetColor};
        glDeleteTextures(3, textures);
        glDeleteRenderbuffers(1, &m_TargetDepth);
        glDeleteFramebuffers(1, &m_Target);
        glDeleteVertexArrays(1, &m_OverlayVao);
        glDeleteVertexArrays(1, &m_EmptyVao);
        glDeleteBuffers(1, &m_OverlayVbo);
        glDeleteBuffers(1, &m_InstanceVbo);
        glDeleteBuffers(1, &m_OverlayIbo);
        for (GLuint p : {m_World, m_Sky, m_Overlay, m_Post}) glDeleteProgram(p);
    }

    // The order matters: removed meshes are freed before anything is drawn, the target is chosen
    // before the passes so that they know m_Scale, and the overlay comes last so that neither the
    // scale nor the curves touch it.
    void Draw(const RenderFrame& frame, const std::vector<OverlayQuad>& overlay) override {
        if (!m_Live || frame.width <= 0 || frame.height <= 0) return;
        m_Width = frame.width;
        m_Height = frame.height;
        m_Stats = {};
        Meshes::TakeRemoved(m_RemovedMeshes);
        // A mesh can be removed before it was ever drawn, in which case it may have no slot here;
        // the size check skips it.
        for (int i : m_RemovedMeshes)
            if (i < static_cast<int>(m_Meshes.size())) FreeMesh(m_Meshes[i]);
        ColorCurves::Bake(m_CurveTable);
        const bool curves = !ColorCurves::IsIdentity(m_CurveTable);
        // A lower quality draws the world into a smaller target, scaled up under the UI.
        m_Scale = QualitySettings::RenderScale();
        glm::ivec2 size(m_Width, m_Height);
        // At a scale of 0.75 a 1280x720 window gets a 960x540 target. The lower bound of 1 keeps a
        // tiny window from asking for an empty target.
        if (m_Scale < 1.0f)
            size = glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(size) * m_Scale)));
        const bool offscreen =
            (curves || size != glm::ivec2(m_Width, m_Height)) && BindTarget(size);
        // Drawing straight to the window is used when no target is needed and also when BindTarget
        // fails. The scale must go back to 1 then, or DrawPass would shrink the cameras'
        // rectangles inside the full-size window.
        if (!offscreen) {
            size = {m_Width, m_Height};
            m_Scale = 1.0f;
        }

        glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? m_Target : 0);
        glViewport(0, 0, size.x, size.y);
        // glClear obeys both the scissor and the depth mask, so both are reset before the whole
        // surface is cleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Stats.worldPixels = static_cast<long long>(size.x) * size.y;
        m_Stats.screenPixels = static_cast<long long>(m_Width) * m_Height;
        for (const CameraPass& pass : frame.passes) DrawPass(frame, pass);
        if (offscreen) ApplyCurves();  // identity curves when only the size differs
        DrawOverlay(overlay);
    }

    // Reads the window as the last Draw left it, at that frame's size, into rows running top to
    // bottom. Returns false after Release or before a first frame has been drawn, leaving the
    // arguments untouched.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (!m_Live || m_Width <= 0) return false;
        width = m_Width;
        height = m_Height;
        size_t row = static_cast<size_t>(width) * 4;
        rgba.resize(row * height);
        m_Row.resize(row);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL rows run bottom to top.
        for (int y = 0; y < height / 2; ++y) {
            // Rows are swapped in pairs through m_Row. With a height of 5, rows 0 and 4 and rows 1
            // and 3 change places, and row 2 stays where it is.
            uint8_t* a = rgba.data() + y * row;
            uint8_t* b = rgba.data() + (height - 1 - y) * row;
            std::copy(a, a + row, m_Row.data());
            std::copy(b, b + row, a);
            std::copy(m_Row.data(), m_Row.data() + row, b);
        }
        // Byte 3 of each pixel is alpha; forcing it to 255 gives an opaque picture whatever the
        // framebuffer held there.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return true;
    }

private:
    // Acts on the texture bound to the active unit. A mipmap filter is chosen only when the caller
    // has mipmaps, since GL treats a texture with missing levels as incomplete under such a
    // filter. `nearest` wins over `mipmaps`.
    static void SetFilter(bool nearest, bool mipmaps, bool repeat = false) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        nearest ? GL_NEAREST : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Resetting the slot to zeros keeps a later call from deleting the same names twice, and
    // leaves it ready for Upload, which makes new names without looking at the old ones.
    void FreeMesh(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m = GpuMesh{};
    }

    // The GPU copy of a mesh; run-time meshes (static batches) are uploaded on first use.
    const GpuMesh& MeshFor(int index) {
        // Growing the list moves its slots, so a reference returned earlier does not survive a
        // call with a higher index. The callers read one field and drop it.
        if (index >= static_cast<int>(m_Meshes.size())) m_Meshes.resize(Meshes::Count());
        GpuMesh& m = m_Meshes[index];
        // Primitives are skipped because Start has uploaded them. For the others the old buffers
        // are freed first, as Upload would overwrite their names and lose them.
        if (index >= Meshes::k_PrimitiveCount && m.generation != Meshes::Generation(index)) {
            FreeMesh(m);
            Upload(index);
            m.generation = Meshes::Generation(index);
        }
        return m;
    }

    // Fills slot `index`, which must exist and be empty. Indices are 16 bits wide, matching the
    // GL_UNSIGNED_SHORT in DrawPass, so one mesh can address at most 65536 vertices. Leaves no
    // vertex array bound.
    void Upload(int index) {
        const MeshData& data = Meshes::Get(index);
        GpuMesh& m = m_Meshes[index];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint16_t),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        // The model matrix per instance (four columns), switched on only for instanced runs.
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
        // A matrix attribute takes four locations, here 3 to 6, one per column at byte offsets 0,
        // 16, 32 and 48. Each pointer keeps the buffer bound at this moment by name, so DrawPass
        // can refill m_InstanceVbo without setting the pointers again. Divisor 1 moves on once per
        // instance rather than per vertex.
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(c * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + c, 1);
        }
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(data.indices.size());
    }

    // The GL texture of an image, (re)uploaded when its pixels changed.
    GLuint TextureFor(TextureId id) {
        // May leave another texture bound on the active unit, or none changed, so the caller binds
        // the returned name itself. The size test keeps GL from reading past the end of a pixel
        // array that is too short.
        Image* img = Textures::Get(id);
        if (!img || img->width <= 0 ||
            img->rgba.size() < static_cast<size_t>(img->width) * img->height * 4)
            return m_White;
        // Ids count from 1, so image 5 lives in slot 4 and needs a list of 5. Id 0 must not get
        // here; BindTexture handles it.
        if (m_Textures.size() < id) m_Textures.resize(id);
        GpuTexture& t = m_Textures[id - 1];
        const bool mipmaps = img->mipmaps && !img->nearest;
        // The old copy counts only if a GL texture exists and was made from this same Image
        // object; otherwise an equal version number could belong to another picture.
        TextureUpdate plan = PlanTextureUpdate(*img, t.id && t.image == img, t.version);
        if (plan.kind == TextureUpdate::Kind::None) {
            // The pixels are current, but the wrap mode can change on its own, and that needs only
            // new texture parameters, not an upload.
            if (t.repeat != img->repeat) {  // first used on a mesh after a sprite
                glBindTexture(GL_TEXTURE_2D, t.id);
                SetFilter(img->nearest, mipmaps, img->repeat);
                t.repeat = img->repeat;
            }
            return t.id;
        }
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const size_t row = static_cast<size_t>(img->width) * 4;
        if (plan.kind == TextureUpdate::Kind::Rows) {
            // Only the rows that changed (a new glyph in the atlas), not the whole image.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, plan.top, img->width, plan.bottom - plan.top,
                            GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data() + row * plan.top);
            // Counts only what was sent: rows 40 to 72 of an image 512 pixels wide are 32 * 2048 =
            // 65536 bytes.
            m_Stats.textureUploadBytes += static_cast<long long>(row) * (plan.bottom - plan.top);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, img->rgba.data());
            m_Stats.textureUploadBytes += static_cast<long long>(row) * img->height;
        }
        SetFilter(img->nearest, mipmaps, img->repeat);
        // The smaller levels are derived from the full-size one, so they are rebuilt after a
        // partial upload as well.
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        img->rowsFrom = 0;  // rows changed from now on are counted from this version
        t.version = img->version;
        t.image = img;
        t.repeat = img->repeat;
        return t.id;
    }

    // Binds an image to unit 0, skipping the work if it is already there. Since a repeated id
    // never reaches TextureFor, changed pixels are noticed only after m_BoundTexture has been
    // reset, which happens at the start of the world drawing of a pass and of the overlay.
    void BindTexture(TextureId id) {
        if (id == m_BoundTexture) return;
        m_BoundTexture = id;
        // The unit is selected before TextureFor runs, because an upload there binds textures on
        // whichever unit is active.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id ? TextureFor(id) : m_White);
    }

    // Makes or resizes the offscreen target and returns whether it can be used. It does not leave
    // the target bound: Draw does that. The GL names are made once and only their storage is
    // replaced when the size changes.
    bool BindTarget(glm::ivec2 size) {
        if (m_Target && m_TargetSize == size) return true;
        if (!m_Target) {
            glGenFramebuffers(1, &m_Target);
            glGenTextures(1, &m_TargetColor);
            glGenRenderbuffers(1, &m_TargetDepth);
        }
        m_TargetSize = size;
        glBindTexture(GL_TEXTURE_2D, m_TargetColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Whole pixels (full size, or each drawn twice) stay crisp; other scales are smoothed.
        const bool whole =
            size == glm::ivec2(m_Width, m_Height) || size * 2 == glm::ivec2(m_Width, m_Height);
        // For a 1280x720 window a 640x360 target is exactly half and is drawn with hard pixels,
        // while 960x540 is filtered linearly.
        SetFilter(whole, false);
        glBindRenderbuffer(GL_RENDERBUFFER, m_TargetDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_TargetColor,
                               0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_TargetDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The colour texture was bound behind BindTexture's back, so its record no longer holds.
        m_BoundTexture = ~0u;
        if (!ok) {
            Log::Error("Renderer: the colour-curve target is incomplete; curves are off");
            // A size of zero never equals a requested one, so the next frame that needs a target
            // tries again instead of taking the early return.
            m_TargetSize = {0, 0};
        }
        return ok;
    }

    void DrawSky(const FrameLighting& look, const CameraPass& pass) {
        // Where the horizontal straight ahead meets the screen: the sky's bottom colour.
        glm::vec3 fwd = glm::vec3(glm::inverse(pass.view) * glm::vec4(0, 0, -1, 0));
        // Dropping the height leaves the heading alone. A camera looking straight up or down has
        // none, and the length test below then avoids normalizing a zero vector and keeps the
        // horizon at the bottom edge, -1.
        glm::vec3 flat = glm::vec3(fwd.x, 0.0f, fwd.z);
        float horizon = -1.0f;
        if (glm::dot(flat, flat) > 1e-6f) {
            glm::vec4 p =
                pass.projection * pass.view *
                glm::vec4(glm::vec3(glm::inverse(pass.view)[3]) + glm::normalize(flat) * 1000.0f,
                          1.0f);
            // The point 1000 units ahead at eye height is divided by w to give a screen height
            // from -1 to 1. A w of zero or less means it is not in front of the camera. The upper
            // limit of 0.95 keeps the horizon just below the top edge.
            if (p.w > 0.0f) horizon = glm::clamp(p.y / p.w, -1.0f, 0.95f);
        }
        glUseProgram(m_Sky);
        glUniform3fv(m_SkyTop, 1, glm::value_ptr(look.skyTop));
        glUniform3fv(m_SkyBottom, 1, glm::value_ptr(look.skyBottom));
        glUniform1f(m_SkyHorizon, horizon);
        // With the depth test off GL writes no depth either, so the sky covers the colour alone.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        m_Culling = false;
        glBindVertexArray(m_EmptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_Stats.drawCalls;
    }

    // Whether b draws exactly as a does but for its placement (and faces the same way).
    static bool SameLook(const DrawItem& a, const DrawItem& b, bool cull) {
        // `a` must have a material, which DrawPass checks before calling; `b` may lack one and
        // then never matches. Values are compared exactly, so the slightest difference in colour
        // ends a run.
        const Material* m = a.material;
        const Material* n = b.material;
        if (!n || b.mesh != a.mesh || b.texture != a.texture || b.color != a.color ||
            b.uvRect != a.uvRect)
            return false;
        if (n->emission != m->emission || n->lit != m->lit || n->curved != m->curved ||
            n->blinking != m->blinking)
            return false;
        // `cull` was worked out for `a` from the sign of its determinant. A mirrored item and an
        // unmirrored one need different culling and so cannot share a call.
        return (glm::determinant(glm::mat3(b.model)) > 0.0f) == cull;
    }

    // Clears the camera's rectangle as its mode asks, then draws its items in queue order: opaque
    // ones first, then the blended ones.
    void DrawPass(const RenderFrame& frame, const CameraPass& pass) {
        const Camera& cam = *pass.camera;
        glm::ivec4 vp = pass.viewport;
        if (m_Scale < 1.0f) {  // the camera's rectangle in the smaller target
            // Both edges are rounded rather than the corner and the size, so that rectangles
            // sharing an edge still share it after scaling. At 0.5, one ending at 641 and one
            // starting at 641 both land on the same pixel.
            glm::ivec2 from = glm::ivec2(glm::round(glm::vec2(vp.x, vp.y) * m_Scale));
            glm::ivec2 to = glm::ivec2(glm::round(glm::vec2(vp.x + vp.z, vp.y + vp.w) * m_Scale));
            vp = {from, glm::max(glm::ivec2(1), to - from)};
        }
        glViewport(vp.x, vp.y, vp.z, vp.w);
        // The viewport does not limit glClear; the scissor does, so one camera's clear leaves the
        // rest of the picture alone.
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (cam.clear) {
            case CameraClear::Sky:
                DrawSky(frame.lighting, pass);
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Color:
                glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                             1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }
        glDisable(GL_SCISSOR_TEST);
        // An empty pass still had its clear above, which is why this test comes after it.
        if (pass.count == 0) return;

        glUseProgram(m_World);
        glUniformMatrix4fv(m_U.view, 1, GL_FALSE, glm::value_ptr(pass.view));
        glUniformMatrix4fv(m_U.projection, 1, GL_FALSE, glm::value_ptr(pass.projection));
        const FrameLighting& look = frame.lighting;
        glUniform3fv(m_U.lightDir, 1, glm::value_ptr(look.lightDirection));
        glUniform3fv(m_U.lightColor, 1, glm::value_ptr(look.lightColor));
        glUniform3fv(m_U.ambient, 1, glm::value_ptr(look.ambient));
        glUniform3fv(m_U.fogColor, 1, glm::value_ptr(look.fogColor));
        glUniform3f(m_U.fog, look.fogStart, look.fogEnd, look.fog ? 1.0f : 0.0f);
        const float curve = look.curveStrength;
        const float blink = look.blinking;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        m_Culling = true;
        glCullFace(GL_BACK);
        m_CullFront = false;
        glFrontFace(GL_CW);  // the view mirrors Z, so outward faces arrive clockwise
        glDisable(GL_BLEND);
        glUniform1f(m_U.instanced, 0.0f);
        // The sky, the overlay or an upload may have bound something else since the last pass, so
        // the first item binds its texture afresh.
        m_BoundTexture = ~0u;
        int boundMesh = -1;
        for (uint32_t k = 0; k < pass.count; ++k) {
            // Runs stop at opaqueCount, so k lands exactly on it and this switch happens once.
            // Blended items are still tested against the depth of opaque ones but no longer write
            // their own, so they do not hide each other.
            if (k == pass.opaqueCount) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            const DrawItem& item = frame.items[frame.order[pass.first + k]];
            const Material* m = item.material;
            // Sprites show from both sides; so does a flipped (negative scale) mesh.
            bool cull = m && glm::determinant(glm::mat3(item.model)) > 0.0f;
            if (cull != m_Culling) {
                m_Culling = cull;
                cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            // Drops the front faces instead of the back ones. It has an effect only while culling
            // is on.
            bool front = m && m->backFaces;
            if (front != m_CullFront) {
                m_CullFront = front;
                glCullFace(front ? GL_FRONT : GL_BACK);
            }
            BindTexture(item.texture);
            if (item.mesh != boundMesh) {
                // MeshFor may upload and leave no vertex array bound; it runs before the bind, as
                // its result is the argument.
                boundMesh = item.mesh;
                glBindVertexArray(MeshFor(item.mesh).vao);
            }
            // Opaque neighbours of the same look (the queue sorts them together): one call.
            uint32_t run = 1;
            // Counts how many following opaque items can join this one. Items without a material
            // go singly, since SameLook reads the first item's material.
            if (k < pass.opaqueCount && m)
                while (k + run < pass.opaqueCount &&
                       SameLook(item, frame.items[frame.order[pass.first + k + run]], cull))
                    ++run;
            glUniform4fv(m_U.uvRect, 1, glm::value_ptr(item.uvRect));
            glUniform4fv(m_U.color, 1, glm::value_ptr(item.color));
            glUniform3fv(m_U.emission, 1,
                         glm::value_ptr(m ? glm::vec3(m->emission) : glm::vec3(0.0f)));
            glUniform1f(m_U.lit, m && m->lit ? 1.0f : 0.0f);
            glUniform1f(m_U.curve, m && m->curved ? curve : 0.0f);
            glUniform1f(m_U.blink, m && m->blinking ? glm::clamp(blink, 0.0f, 1.0f) : 0.0f);
            const GLsizei count = MeshFor(item.mesh).count;
            if (run > 1) {
                m_Instances.clear();
                for (uint32_t i = 0; i < run; ++i)
                    m_Instances.push_back(frame.items[frame.order[pass.first + k + i]].model);
                // glBufferData gives the buffer new contents for each run, and GL keeps the
                // earlier draws' data valid. The buffer is bound here only for filling; the vertex
                // arrays already refer to it.
                glBindBuffer(GL_ARRAY_BUFFER, m_InstanceVbo);
                glBufferData(GL_ARRAY_BUFFER, m_Instances.size() * sizeof(glm::mat4),
                             m_Instances.data(), GL_STREAM_DRAW);
                // These switches are stored in the mesh's own vertex array, so they are turned off
                // again after the call to leave it ready for single draws.
                for (GLuint c = 0; c < 4; ++c) glEnableVertexAttribArray(3 + c);
                glUniform1f(m_U.instanced, 1.0f);
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr,
                                        static_cast<GLsizei>(run));
                glUniform1f(m_U.instanced, 0.0f);
                for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(3 + c);
                // The loop's own step adds the last one: a run of 3 starting at k = 1 sets k to 3,
                // and the next item is 4.
                k += run - 1;
            } else {
                glUniformMatrix4fv(m_U.model, 1, GL_FALSE, glm::value_ptr(item.model));
                // The inverse transpose keeps normals perpendicular to stretched surfaces: a scale
                // of 2 along x halves a normal's x instead of doubling it.
                glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
                glUniformMatrix3fv(m_U.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
            }
            ++m_Stats.drawCalls;
            m_Stats.indices += static_cast<long long>(count) * run;
        }
        // Depth writes must be back on, or later depth clears would have no effect.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Draws the target over the whole window through the curve table, and so does the scaling as
    // well. Draw calls it whenever the target was used, since otherwise the world would never
    // reach the window.
    void ApplyCurves() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_Width, m_Height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        m_Culling = false;
        glUseProgram(m_Post);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_CurveLut);
        if (m_CurveTable != m_CurveSent) {  // only when the curves changed
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            m_CurveTable.data());
            m_CurveSent = m_CurveTable;
            m_Stats.textureUploadBytes += 256 * 4;
        }
        // Unit 0 is made active again because BindTarget binds its texture without choosing a
        // unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_TargetColor);
        m_BoundTexture = ~0u;
        glBindVertexArray(m_EmptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_Stats.drawCalls;
    }

    // Draws the quads in list order with no depth test, so later ones cover earlier ones.
    // Positions are in window pixels, whatever the world's scale.
    void DrawOverlay(const std::vector<OverlayQuad>& quads) {
        if (quads.empty()) return;
        m_OverlayVertices.clear();
        for (const OverlayQuad& q : quads) {
            // The corners go round the quad from `min`, the order the index pattern below expects.
            m_OverlayVertices.push_back({q.min, {q.uv.x, q.uv.y}, q.color});
            m_OverlayVertices.push_back({{q.max.x, q.min.y}, {q.uv.z, q.uv.y}, q.color});
            m_OverlayVertices.push_back({q.max, {q.uv.z, q.uv.w}, q.color});
            m_OverlayVertices.push_back({{q.min.x, q.max.y}, {q.uv.x, q.uv.w}, q.color});
        }
        glBindVertexArray(m_OverlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_OverlayVbo);
        size_t bytes = m_OverlayVertices.size() * sizeof(OverlayVertex);
        // The buffer at least doubles when it is too small, and the indices are remade for the new
        // room. After 100 quads, a frame of 150 makes room for 200, and frames up to that size
        // allocate nothing on the GPU.
        if (bytes > m_OverlayCapacity) {
            m_OverlayCapacity = std::max(bytes, m_OverlayCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, m_OverlayCapacity, nullptr, GL_DYNAMIC_DRAW);
            std::vector<uint32_t> idx(m_OverlayCapacity / sizeof(OverlayVertex) / 4 * 6);
            // The indices depend only on a quad's place: quad 2 uses vertices 8, 9, 10 and 8, 10,
            // 11. They can therefore stay as they are while the vertices change every frame.
            for (uint32_t i = 0; i * 6 < idx.size(); ++i) {
                uint32_t v = i * 4;
                uint32_t tri[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
                std::copy(tri, tri + 6, idx.begin() + i * 6);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_OverlayIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(),
                         GL_STATIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_OverlayVertices.data());

        glViewport(0, 0, m_Width, m_Height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        m_Culling = false;
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_Overlay);
        glUniform2f(m_OverlayScreen, static_cast<float>(m_Width), static_cast<float>(m_Height));
        m_BoundTexture = ~0u;
        // Consecutive quads with the same texture and clip go in one draw.
        size_t start = 0;
        // The loop runs one past the end so that the last batch is drawn too. For textures A, A, B
        // it draws quads 0 and 1 at i = 2 and quad 2 at i = 3. Only neighbours are joined, which
        // keeps the painting order.
        for (size_t i = 1; i <= quads.size(); ++i) {
            if (i < quads.size() && quads[i].texture == quads[start].texture &&
                quads[i].clip == quads[start].clip)
                continue;
            const glm::vec4& c = quads[start].clip;
            // A clip is left, top, right, bottom; a right edge smaller than the left means no
            // clipping.
            if (c.z >= c.x) {
                glEnable(GL_SCISSOR_TEST);
                int x0 = static_cast<int>(c.x), y0 = static_cast<int>(c.y);
                int w = std::max(0, static_cast<int>(c.z) - x0),
                    h = std::max(0, static_cast<int>(c.w) - y0);
                // GL counts the scissor from the bottom. In a window 720 high, a clip from y = 100
                // to 300 has h = 200 and starts at 720 - 100 - 200 = 420. Negative sizes were
                // raised to 0 above because GL rejects them.
                glScissor(x0, m_Height - y0 - h, w, h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            BindTexture(quads[start].texture);
            // The last argument is a byte offset into the index buffer: a batch starting at quad
            // 10 begins at index 60, byte 240.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((i - start) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
            ++m_Stats.drawCalls;
            m_Stats.indices += static_cast<long long>(i - start) * 6;
            start = i;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    bool m_Live = true;
    int m_Width = 0, m_Height = 0;
    float m_Scale = 1.0f;  // the world's target against the window (the quality level)
    GLuint m_World = 0, m_Sky = 0, m_Overlay = 0, m_Post = 0;
    WorldUniforms m_U{};
    GLint m_SkyTop = -1, m_SkyBottom = -1, m_SkyHorizon = -1, m_OverlayScreen = -1;
    // Sized for the primitives from the start, because Upload writes to its slot without growing
    // the list.
    std::vector<GpuMesh> m_Meshes = std::vector<GpuMesh>(Meshes::k_PrimitiveCount);
    std::vector<int> m_RemovedMeshes;
    GLuint m_InstanceVbo = 0;
    std::vector<glm::mat4> m_Instances;  // one instanced run's model matrices
    std::vector<GpuTexture> m_Textures;
    GLuint m_White = 0, m_CurveLut = 0, m_EmptyVao = 0;
    GLuint m_Target = 0, m_TargetColor = 0, m_TargetDepth = 0;
    // The size the target was last built for; zero while there is no usable one.
    glm::ivec2 m_TargetSize{0};
    GLuint m_OverlayVao = 0, m_OverlayVbo = 0, m_OverlayIbo = 0;
    size_t m_OverlayCapacity = 0;
    std::vector<OverlayVertex> m_OverlayVertices;
    std::vector<uint8_t> m_Row;
    ColorCurves::Table m_CurveTable{};
    ColorCurves::Table m_CurveSent{};  // what the look-up texture holds
    // An impossible id that forces the next BindTexture to bind. Zero would not do, as it stands
    // for the white texture.
    TextureId m_BoundTexture = ~0u;
    // This and m_Culling repeat what GL was last told about culling; DrawPass sets both afresh
    // before its first item.
    bool m_CullFront = false;
    bool m_Culling = true;
};

}  // namespace

// Returns nullptr after logging when the programs cannot be built, so the caller must check the
// result. A GL context has to be current already, since Start calls GL at once.
std::unique_ptr<RenderBackend> CreateGLBackend() {
    auto backend = std::make_unique<GLBackend>();
    if (!backend->Start()) {
        Log::Error("Renderer: the GL back end could not start; nothing will be drawn");
        return nullptr;
    }
    return backend;
}

}  // namespace qmx
