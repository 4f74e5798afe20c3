/*
 * Checks the built-in meshes as plain data, without an engine or a GPU. The first test looks up
 * shapes by name in a table and walks their vertices and then their triangles, testing normals,
 * texture coordinates, extents and winding. The second goes by index and holds the bounding
 * spheres and coarse variants against the vertex data, and the last pins exact counts and
 * orientations of the flat-faced shapes.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace qmx::test {
namespace {

struct Expect {
    const char* name;
    glm::vec3 min, max;  // bounds
    // False for the two flat shapes: their normals are at right angles to every offset from the
    // centre, so the outward test would compare zero with zero.
    bool convex;         // every normal points away from the centre
};

const Expect k_Meshes[] = {
    {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {"quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    {"capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"wedge", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphere.coarse", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsule.coarse", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
};

TEST(MeshTest, EveryPrimitiveIsWellFormedAndFacesOutwards) {
    for (const Expect& e : k_Meshes) {
        SCOPED_TRACE(e.name);
        int index = Meshes::Find(e.name);
        ASSERT_GE(index, 0);
        const MeshData& m = Meshes::Get(index);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Start inside out, so that the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_TRUE(v.uv.x >= -1e-5f && v.uv.x <= 1.00001f && v.uv.y >= -1e-5f &&
                        v.uv.y <= 1.00001f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            if (e.convex) {
                // The normal never points back into the solid.
                glm::vec3 centre = (e.min + e.max) * 0.5f;
                EXPECT_GE(glm::dot(v.normal, v.position - centre), -1e-4f)
                    << "vertex normal inward";
            }
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], e.min[a], 1e-4f);
            EXPECT_NEAR(hi[a], e.max[a], 1e-4f);
        }
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            // These stop the test instead of noting a failure, because the indices are used to
            // read the vertices just below.
            ASSERT_LT(m.indices[t], m.vertices.size());
            ASSERT_LT(m.indices[t + 1], m.vertices.size());
            ASSERT_LT(m.indices[t + 2], m.vertices.size());
            const Vertex& a = m.vertices[m.indices[t]];
            const Vertex& b = m.vertices[m.indices[t + 1]];
            const Vertex& c = m.vertices[m.indices[t + 2]];
            // The cross product is as long as twice the triangle's area, so a length near zero
            // means repeated or collinear corners. Its direction follows the corner order, which
            // the winding check relies on.
            glm::vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(cr), 1e-6f) << "degenerate triangle " << t / 3;
            // The winding agrees with the shading normals (the back end culls by it).
            EXPECT_GT(glm::dot(cr, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshTest, BoundsHoldEveryVertexAndCoarseShapesAreLighter) {
    for (int i = 0; i < Meshes::k_PrimitiveCount; ++i) {
        SCOPED_TRACE(Meshes::Name(i));
        // A bounding sphere: centre in xyz, radius in w.
        const glm::vec4 b = Meshes::Bounds(i);
        for (const Vertex& v : Meshes::Get(i).vertices)
            EXPECT_LE(glm::length(v.position - glm::vec3(b)), b.w + 1e-5f);
        const int coarse = Meshes::Coarse(i);
        if (coarse < 0) continue;
        // The coarse form may have at most a third of the triangles.
        EXPECT_LE(Meshes::Get(coarse).indices.size() * 3, Meshes::Get(i).indices.size());
        EXPECT_EQ(Meshes::Bounds(coarse), b) << "the same shape";
    }
    // An index that names no mesh gives a sphere of radius zero.
    EXPECT_EQ(Meshes::Bounds(-1).w, 0.0f);
}

TEST(MeshTest, FlatPrimitivesHaveTheirKnownShape) {
    const MeshData& box = Meshes::Get(Meshes::Find("box"));
    EXPECT_EQ(box.vertices.size(), 24u);  // four corners per face: hard edges
    // 6 faces x 2 triangles x 3 corners.
    EXPECT_EQ(box.indices.size(), 36u);
    const MeshData& quad = Meshes::Get(Meshes::Find("quad"));
    EXPECT_EQ(quad.indices.size(), 6u);
    for (const Vertex& v : quad.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    // The top-left corner samples the top row of a texture.
    for (const Vertex& v : quad.vertices) {
        if (v.position.x < 0 && v.position.y > 0) {
            EXPECT_EQ(v.uv, glm::vec2(0, 0));
        }
    }
    const MeshData& plane = Meshes::Get(Meshes::Find("plane"));
    // 10 cells a side need 11 x 11 = 121 vertices, and 100 cells x 2 triangles x 3 corners give
    // the 600 indices.
    EXPECT_EQ(plane.vertices.size(), 121u);  // a 10x10 grid, so bending and fog stay smooth
    EXPECT_EQ(plane.indices.size(), 600u);
    for (const Vertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(Meshes::Find("teapot"), -1);
    EXPECT_EQ(&Meshes::Get(0), &Meshes::Get(0)) << "built once";
}

}  // namespace
}  // namespace qmx::test
