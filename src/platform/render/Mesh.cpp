/*
 * Makes the built-in shapes in code and keeps meshes added at run time, all behind one integer
 * index. Indices below k_PrimitiveCount are primitives, built on the first Get and then kept;
 * higher ones are slots in the Runtime list, filled by Add and emptied by Remove. Slots are
 * reused, so a holder of an index compares Generation to notice new contents, and TakeRemoved
 * hands over the indices removed since its last call.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

namespace qmx {
namespace {

// The position in this table is the mesh index, so the order must match the cases in Build.
constexpr const char* k_Names[Meshes::k_PrimitiveCount] = {
    "box", "sphere", "cylinder", "cone", "plane", "quad", "capsule", "wedge",
    // The round ones again with a quarter of the triangles, for when they are small on screen.
    "sphere.coarse", "capsule.coarse"};

// Appends vertices and triangles to a mesh it only refers to, which must outlive it. Indices are
// 16-bit, so one mesh can address at most 65536 vertices.
class Builder {
public:
    explicit Builder(MeshData& m) : m_Mesh(m) {}
    uint16_t V(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        // Normals may come in at any length except zero, which cannot be normalised.
        m_Mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<uint16_t>(m_Mesh.vertices.size() - 1);
    }
    // Adds a triangle wound to face along its vertex normals; degenerate ones (a pole) are dropped.
    void Tri(uint16_t a, uint16_t b, uint16_t c) {
        const auto& v = m_Mesh.vertices;
        glm::vec3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // Compares with a small value and not with 0, because sin(pi) in floats is not quite zero
        // and leaves slivers at the south pole.
        if (glm::dot(cr, cr) < 1e-12f) return;
        // A cross product pointing against the summed normals means the order is reversed. Callers
        // can therefore pass corners in either direction, as long as the normals are right.
        if (glm::dot(cr, v[a].normal + v[b].normal + v[c].normal) < 0.0f) std::swap(b, c);
        m_Mesh.indices.insert(m_Mesh.indices.end(), {a, b, c});
    }
    // A flat face from four corners in order around it.
    void Quad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n) {
        // The four vertices are not shared with other faces, which keeps the edges hard.
        uint16_t a = V(p0, n, {0, 0}), b = V(p1, n, {1, 0}), c = V(p2, n, {1, 1}),
                 d = V(p3, n, {0, 1});
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Revolves a profile (radius, height, normal in the radius/height plane) around +Y.
    struct ProfilePoint {
        float radius, y;
        glm::vec2 normal;  // (outwards, up)
        float v;
    };
    // Each profile point becomes a row of segments + 1 vertices: the last repeats the first
    // position but has u = 1 instead of 0, so the texture does not run backwards over the seam. A
    // two-point profile with 24 segments gives 50 vertices and 48 triangles.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        uint16_t base = static_cast<uint16_t>(m_Mesh.vertices.size());
        for (const ProfilePoint& p : profile) {
            for (int s = 0; s <= segments; ++s) {
                float a = glm::two_pi<float>() * s / segments;
                glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
                V({dir.x * p.radius, p.y, dir.z * p.radius},
                  dir * p.normal.x + glm::vec3(0, p.normal.y, 0),
                  {static_cast<float>(s) / segments, p.v});
            }
        }
        int row = segments + 1;
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            for (int s = 0; s < segments; ++s) {
                // a and b are neighbours in one row, c and d the ones below them in the next.
                // Where a row has shrunk to a pole, one of the two triangles has no area and Tri
                // drops it.
                uint16_t a = static_cast<uint16_t>(base + i * row + s), b = a + 1;
                uint16_t c = static_cast<uint16_t>(a + row), d = c + 1;
                Tri(a, c, b);
                Tri(b, c, d);
            }
        }
    }
    // A fan round a centre vertex. It makes its own rim vertices, since those of a Lathe side
    // carry outward normals and would round off the edge.
    void Disc(float y, float radius, bool up, int segments) {
        glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
        uint16_t centre = V({0, y, 0}, n, {0.5f, 0.5f});
        uint16_t first = static_cast<uint16_t>(m_Mesh.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float a = glm::two_pi<float>() * s / segments;
            V({std::sin(a) * radius, y, std::cos(a) * radius}, n,
              {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)});
        }
        for (int s = 0; s < segments; ++s) Tri(centre, first + s, first + s + 1);
    }

private:
    MeshData& m_Mesh;
};

constexpr int k_Segments = 24;

void BuildBox(Builder& b) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n{0.0f};
            n[axis] = sign;
            // Two axes spanning the face, chosen so that the corners run around it.
            glm::vec3 u{0.0f}, v{0.0f};
            // For axis 0 and sign 1 this gives u = (0, 0.5, 0), v = (0, 0, 0.5) and a first corner
            // at (0.5, -0.5, 0.5). Opposite faces come out with opposite winding, which Tri evens
            // out.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            glm::vec3 c = n * h;
            b.Quad(c - u + v, c + u + v, c + u - v, c - u - v, n);
        }
    }
}

// yTop and yBottom are the centres of the upper and lower half; equal values give a plain sphere.
// rings must be even, or no ring falls on the equator where the halves are split.
void BuildSphere(Builder& b, float radius, float yTop, float yBottom, int rings,
                 int segments = k_Segments) {
    // Rings from the north pole to the south pole; a capsule stretches the equator apart.
    std::vector<Builder::ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;
        float phi = glm::pi<float>() * t;
        float ny = std::cos(phi), nr = std::sin(phi);
        float centre = r <= rings / 2 ? yTop : yBottom;
        // The equator is added twice, once per centre, and the strip between the two rows is the
        // capsule's straight wall. With radius 0.5 and centres at 0.5 and -0.5 the capsule reaches
        // from y = 1 to -1.
        if (r == rings / 2 && yTop != yBottom) {
            profile.push_back({radius * nr, yTop + radius * ny, {nr, ny}, t});
            centre = yBottom;
        }
        profile.push_back({radius * nr, centre + radius * ny, {nr, ny}, t});
    }
    b.Lathe(profile, segments);
}

void BuildCylinder(Builder& b) {
    // Both points have a purely outward normal, so the side is shaded round while the discs stay
    // flat.
    b.Lathe({{0.5f, 0.5f, {1, 0}, 0.0f}, {0.5f, -0.5f, {1, 0}, 1.0f}}, k_Segments);
    b.Disc(0.5f, 0.5f, true, k_Segments);
    b.Disc(-0.5f, 0.5f, false, k_Segments);
}

void BuildCone(Builder& b) {
    // Side normals lean up by the slope (radius 0.5 over height 1).
    glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The tip is a full row of vertices in one place, each with the normal of its own direction,
    // so shading stays round up to the point.
    b.Lathe({{0.0f, 0.5f, n, 0.0f}, {0.5f, -0.5f, n, 1.0f}}, k_Segments);
    b.Disc(-0.5f, 0.5f, false, k_Segments);
}

void BuildPlane(Builder& b) {
    // 10x10 in a 10x10 grid of cells, so that per-vertex fog and bending stay smooth.
    const int cells = 10;
    // Holds the grid row by row, 11 to a row: 121 vertices shared by 200 triangles.
    std::vector<uint16_t> idx;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            idx.push_back(b.V({-5.0f + x, 0.0f, 5.0f - z}, {0, 1, 0},
                              {static_cast<float>(x) / cells, static_cast<float>(z) / cells}));
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint16_t a = idx[z * (cells + 1) + x], c = idx[(z + 1) * (cells + 1) + x];
            b.Tri(a, a + 1, c);
            b.Tri(a + 1, c + 1, c);
        }
}

// Upright in the XY plane and facing -Z, with a single side.
void BuildQuad(Builder& b) {
    glm::vec3 n{0, 0, -1};
    uint16_t tl = b.V({-0.5f, 0.5f, 0}, n, {0, 0}), tr = b.V({0.5f, 0.5f, 0}, n, {1, 0});
    uint16_t br = b.V({0.5f, -0.5f, 0}, n, {1, 1}), bl = b.V({-0.5f, -0.5f, 0}, n, {0, 1});
    b.Tri(tl, tr, br);
    b.Tri(tl, br, bl);
}

void BuildWedge(Builder& b) {
    // A ramp rising towards +Z: bottom, back wall, slope and two triangular sides.
    const float h = 0.5f;
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    b.Quad({-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}, {0, 0, 1});
    // The slope runs from the bottom edge at -Z to the top edge at +Z; V brings its normal (0, 1,
    // -1) to unit length.
    b.Quad({-h, h, h}, {h, h, h}, {h, -h, -h}, {-h, -h, -h}, {0, 1, -1});
    for (float x : {-h, h}) {
        glm::vec3 n{x < 0 ? -1.0f : 1.0f, 0, 0};
        uint16_t a = b.V({x, -h, -h}, n, {0, 1}), c = b.V({x, -h, h}, n, {1, 1});
        uint16_t d = b.V({x, h, h}, n, {1, 0});
        b.Tri(a, c, d);
    }
}

// index must be a primitive's, as it is used on k_Names unchecked.
MeshData Build(int index) {
    MeshData m;
    m.name = k_Names[index];
    Builder b(m);
    switch (index) {
        case 0:
            BuildBox(b);
            break;
        case 1:
            BuildSphere(b, 0.5f, 0.0f, 0.0f, 16);
            break;
        case 2:
            BuildCylinder(b);
            break;
        case 3:
            BuildCone(b);
            break;
        case 4:
            BuildPlane(b);
            break;
        case 5:
            BuildQuad(b);
            break;
        case 6:
            BuildSphere(b, 0.5f, 0.5f, -0.5f, 16);
            break;
        case 7:
            BuildWedge(b);
            break;
        // Half the rings and half the segments: 168 triangles against 720 for the full sphere.
        case 8:
            BuildSphere(b, 0.5f, 0.0f, 0.0f, 8, k_Segments / 2);
            break;
        case 9:
            BuildSphere(b, 0.5f, 0.5f, -0.5f, 8, k_Segments / 2);
            break;
    }
    return m;
}

}  // namespace

// Knows the primitives only; meshes from Add are not searched, whatever their name.
int Meshes::Find(const std::string& name) {
    for (int i = 0; i < k_PrimitiveCount; ++i)
        if (name == k_Names[i]) return i;
    return -1;
}

namespace {
// The box's centre and the farthest vertex from it: not the smallest sphere, but close for the
// boxes, spheres and batches of boxes the game is made of, and found in one pass.
glm::vec4 SphereAround(const MeshData& m) {
    // Without this check the next line would read a vertex that does not exist.
    if (m.vertices.empty()) return glm::vec4(0.0f);
    glm::vec3 lo = m.vertices[0].position, hi = lo;
    for (const Vertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Compares squared distances and takes one root at the end. A unit box gives 0.75, so a radius
    // of about 0.866 in w, with the centre in xyz.
    float r2 = 0.0f;
    for (const Vertex& v : m.vertices) {
        const glm::vec3 d = v.position - centre;
        r2 = std::max(r2, glm::dot(d, d));
    }
    return glm::vec4(centre, std::sqrt(r2));
}

// A slot is free when data is null. generation outlives the data, so a reused slot never repeats a
// number short of wrapping round.
struct RuntimeMesh {
    std::unique_ptr<MeshData> data;
    uint32_t generation = 0;
    glm::vec4 bounds{0.0f};
};
std::vector<RuntimeMesh>& Runtime() {
    static std::vector<RuntimeMesh> s;
    return s;
}
std::vector<int>& Removed() {
    static std::vector<int> s;
    return s;
}
}  // namespace

// Takes the lowest free slot before growing the list. With ten primitives, slot 2 is index 12.
int Meshes::Add(MeshData data) {
    auto& rt = Runtime();
    size_t slot = 0;
    while (slot < rt.size() && rt[slot].data) ++slot;
    if (slot == rt.size()) rt.emplace_back();
    // Has to come before the move on the next line, which empties data.
    rt[slot].bounds = SphereAround(data);
    rt[slot].data = std::make_unique<MeshData>(std::move(data));
    ++rt[slot].generation;
    return k_PrimitiveCount + static_cast<int>(slot);
}

void Meshes::Remove(int index) {
    auto& rt = Runtime();
    size_t slot = static_cast<size_t>(index - k_PrimitiveCount);
    // Primitives, unknown indices and empty slots are ignored, so one removal is queued only once.
    // The index is tested first because slot wraps to a huge number when it is below
    // k_PrimitiveCount.
    if (index < k_PrimitiveCount || slot >= rt.size() || !rt[slot].data) return;
    rt[slot].data.reset();
    rt[slot].bounds = glm::vec4(0.0f);
    Removed().push_back(index);
}

// One past the highest index in use so far, counting emptied slots; it never shrinks.
int Meshes::Count() {
    return k_PrimitiveCount + static_cast<int>(Runtime().size());
}

// 0 means a primitive or a slot that does not exist, since Add raises a new slot to 1 at once.
uint32_t Meshes::Generation(int index) {
    size_t slot = static_cast<size_t>(index - k_PrimitiveCount);
    return index >= k_PrimitiveCount && slot < Runtime().size() ? Runtime()[slot].generation : 0;
}

void Meshes::TakeRemoved(std::vector<int>& out) {
    // Whatever the caller had in out is discarded; its storage is kept for the next removals.
    out.swap(Removed());
    Removed().clear();
}

// index must not be negative, so a -1 from Find has to be caught first. A removed or unknown
// run-time index yields an empty mesh. The reference to an added mesh survives further calls to
// Add, as the data has its own allocation, but ends with Remove.
const MeshData& Meshes::Get(int index) {
    if (index >= k_PrimitiveCount) {
        static const MeshData s_None;
        size_t slot = static_cast<size_t>(index - k_PrimitiveCount);
        auto& rt = Runtime();
        return slot < rt.size() && rt[slot].data ? *rt[slot].data : s_None;
    }
    static std::array<std::unique_ptr<MeshData>, k_PrimitiveCount> s_Built;
    auto& slot = s_Built[static_cast<size_t>(index)];
    if (!slot) slot = std::make_unique<MeshData>(Build(index));
    return *slot;
}

// Returns -1 for meshes with no coarse form, including the coarse ones themselves.
int Meshes::Coarse(int index) {
    static const int sphere = Find("sphere"), capsule = Find("capsule");
    if (index == sphere) return Find("sphere.coarse");
    if (index == capsule) return Find("capsule.coarse");
    return -1;
}

glm::vec4 Meshes::Bounds(int index) {
    if (index < 0) return glm::vec4(0.0f);
    if (index >= k_PrimitiveCount) {
        size_t slot = static_cast<size_t>(index - k_PrimitiveCount);
        auto& rt = Runtime();
        // An emptied slot gives a zero sphere, because Remove resets its bounds.
        return slot < rt.size() ? rt[slot].bounds : glm::vec4(0.0f);
    }
    static std::array<glm::vec4, k_PrimitiveCount> s_Bounds{};
    // A separate flag marks what has been computed. The first request also builds the mesh through
    // Get.
    static std::array<bool, k_PrimitiveCount> s_Known{};
    const auto i = static_cast<size_t>(index);
    if (!s_Known[i]) {
        s_Bounds[i] = SphereAround(Get(index));
        s_Known[i] = true;
    }
    return s_Bounds[i];
}

// For primitives only: index must lie in 0..k_PrimitiveCount - 1.
const char* Meshes::Name(int index) {
    return k_Names[index];
}

}  // namespace qmx
