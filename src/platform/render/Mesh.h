#pragma once
// Primitive meshes, built once on first use on the CPU (the GL back end uploads them).
// Sizes: "box", "sphere", "cylinder", "cone" and "wedge" fit the unit cube around the origin;
// "capsule" is 1 wide and 2 tall; "plane" is 10x10 on XZ facing +Y; "quad" is 1x1 on XY facing
// -Z (towards a camera looking along +Z). UV v = 0 is the top row of a texture.
// Triangles are wound so that cross(b - a, c - a) points along the outward normal.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace qmx {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

class Meshes {
public:
    static constexpr int k_PrimitiveCount = 10;
    // Index of a primitive by name, or -1.
    static int Find(const std::string& name);
    // The primitive with that index (0 .. k_PrimitiveCount - 1), built on first use.
    static const MeshData& Get(int index);
    static const char* Name(int index);
    // A sphere around every vertex of the mesh (centre xyz, radius w), in its own coordinates;
    // radius 0 for an empty or removed mesh. Kept with the mesh: asking costs nothing.
    static glm::vec4 Bounds(int index);
    // The same shape with fewer triangles ("sphere.coarse" for "sphere"...), or -1: drawn
    // instead when a mesh covers few pixels, where the difference cannot be seen.
    static int Coarse(int index);

    // Meshes made at run time (static batches) take indices after the primitives; Get returns
    // them (an empty mesh once removed). Generation changes whenever an index is reused, so a
    // back end knows its copy is stale; TakeRemoved hands it the indices freed since it asked.
    static int Add(MeshData data);
    static void Remove(int index);
    static int Count();
    static uint32_t Generation(int index);
    static void TakeRemoved(std::vector<int>& out);
};

}  // namespace qmx
