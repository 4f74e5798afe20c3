#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "../core/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

namespace qmx::test {
namespace {

class CameraTest : public EngineTest {
protected:
    Camera* Make(glm::vec3 pos, glm::vec3 euler) {
        Entity* e = engine->CreateEntity("Cam");
        e->SetLocalPosition(pos);
        e->SetLocalEulerAngles(euler);
        return e->AddComponent<Camera>();
    }
    static glm::vec3 Ndc(const Camera* c, glm::vec3 world, float aspect = 16.0f / 9.0f) {
        glm::vec4 p = c->Projection(aspect) * c->View() * glm::vec4(world, 1.0f);
        EXPECT_GT(p.w, 0.0f) << "behind the camera";
        return glm::vec3(p) / p.w;
    }
};

TEST_F(CameraTest, SeesPlusXOnTheRightAndPlusYUp) {
    Camera* c = Make({0, 0, 0}, {0, 0, 0});
    glm::vec3 ahead = Ndc(c, {0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(Ndc(c, {1, 0, 10}).x, 0.0f);
    EXPECT_GT(Ndc(c, {0, 1, 10}).y, 0.0f);
    // Farther points have larger depth.
    EXPECT_LT(Ndc(c, {0, 0, 5}).z, Ndc(c, {0, 0, 50}).z);
}

TEST_F(CameraTest, FollowsItsEntityPlacement) {
    // Turned 90 degrees about Y, a camera looks along +X with -Z to its right.
    Camera* c = Make({2, 1, 0}, {0, 90, 0});
    glm::vec3 ahead = Ndc(c, {12, 1, 0});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
    EXPECT_GT(Ndc(c, {12, 1, -1}).x, 0.0f);
    // Pitched down, it sees the ground ahead in the middle.
    Camera* down = Make({0, 10, 0}, {45, 0, 0});
    glm::vec3 ground = Ndc(down, {0, 0, 10});
    EXPECT_NEAR(ground.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ground.y, 0.0f, 1e-4f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeight) {
    Camera* c = Make({0, 0, -10}, {0, 0, 0});
    c->orthographic = true;
    c->orthographicSize = 5.0f;
    EXPECT_NEAR(Ndc(c, {0, 5, 0}, 2.0f).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(c, {10, 0, 0}, 2.0f).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(c, {3, 0, 0}, 2.0f).x, Ndc(c, {3, 0, 50}, 2.0f).x, 1e-6f);
}

TEST_F(CameraTest, FacesTowardsTheCameraArriveClockwise) {
    // The GL back end culls counter-clockwise screen triangles: the box face that looks at the
    // camera must come out clockwise, the far face counter-clockwise.
    Camera* c = Make({0, 0, -5}, {0, 0, 0});
    const MeshData& box = Meshes::Get(Meshes::Find("box"));
    int front = 0, back = 0;
    for (size_t t = 0; t < box.indices.size(); t += 3) {
        const Vertex* v[3] = {&box.vertices[box.indices[t]], &box.vertices[box.indices[t + 1]],
                              &box.vertices[box.indices[t + 2]]};
        if (std::abs(v[0]->normal.z) < 0.5f) continue;
        glm::vec3 s[3];
        for (int i = 0; i < 3; ++i) s[i] = Ndc(c, v[i]->position, 1.0f);
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (v[0]->normal.z < 0) {
            EXPECT_LT(area, 0.0f);
            ++front;
        } else {
            EXPECT_GT(area, 0.0f);
            ++back;
        }
    }
    EXPECT_EQ(front, 2);
    EXPECT_EQ(back, 2);
}

TEST_F(CameraTest, NarrowScreensOpenTheAngleToKeepTheWidthInView) {
    Camera* c = Make({0, 0, 0}, {0, 0, 0});
    c->fieldOfView = 60.0f;
    c->minHorizontalFieldOfView = 50.0f;
    // Landscape already sees more than 50 degrees across: the vertical angle stays.
    EXPECT_FLOAT_EQ(c->VerticalFieldOfView(16.0f / 9.0f), 60.0f);
    // A phone held upright: a point 25 degrees to the side still lands on the edge.
    float phone = 390.0f / 844.0f;
    EXPECT_GT(c->VerticalFieldOfView(phone), 60.0f);
    glm::vec3 side{std::tan(glm::radians(25.0f)) * 10.0f, 0, 10};
    EXPECT_NEAR(Ndc(c, side, phone).x, 1.0f, 1e-4f);
    c->minHorizontalFieldOfView = 0.0f;
    EXPECT_FLOAT_EQ(c->VerticalFieldOfView(phone), 60.0f) << "off by default";
}

}  // namespace
}  // namespace qmx::test
