// Static batching: plain parts under a root become one mesh per look, drawn from the root's
// placement; moving or blended parts, and those under the skipped entity, keep their own.
#include <gtest/gtest.h>

#include "../core/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/StaticBatch.h"

namespace qmx::test {
namespace {

class StaticBatchTest : public EngineTest {
protected:
    MeshRenderer* Part(Entity* parent, const char* name, glm::vec3 at, glm::vec4 colour,
                       const char* mesh = "box") {
        Entity* e = scene->CreateEntity(name, parent);
        e->SetLocalPosition(at);
        auto* r = e->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = colour;
        return r;
    }
};

// A component that is neither a renderer nor a collider: its entity may move.
class Spinner : public Component {};

TEST_F(StaticBatchTest, MergesPlainOpaquePartsByLookAndKeepsTheRest) {
    const glm::vec4 green{0.2f, 0.8f, 0.2f, 1.0f}, brown{0.5f, 0.3f, 0.1f, 1.0f};
    Entity* root = scene->CreateEntity("Segment");
    root->SetPosition({0, 0, 100});
    root->SetLocalScale({2, 1, 1});
    Entity* trees = scene->CreateEntity("Trees", root);
    MeshRenderer* a = Part(trees, "A", {1, 0, 0}, green, "sphere");
    MeshRenderer* b = Part(trees, "B", {-1, 0, 5}, green, "sphere");
    MeshRenderer* trunkA = Part(a->GetEntity(), "TrunkA", {0, -1, 0}, brown, "cylinder");
    MeshRenderer* trunkB = Part(b->GetEntity(), "TrunkB", {0, -1, 0}, brown, "cylinder");
    trunkB->GetEntity()->AddComponent<BoxCollider>();  // colliders stay, the part still merges
    MeshRenderer* lone = Part(root, "Lone", {0, 0, 0}, {1, 0, 0, 1});       // one of a look
    MeshRenderer* glass = Part(root, "Glass", {0, 0, 0}, {1, 1, 1, 0.5f});  // blended
    MeshRenderer* glass2 = Part(root, "Glass2", {0, 0, 1}, {1, 1, 1, 0.5f});
    Entity* objects = scene->CreateEntity("ObjectRoot", root);
    MeshRenderer* obstacle = Part(objects, "Obstacle", {0, 0, 0}, green, "sphere");
    MeshRenderer* spinning = Part(root, "Spinning", {0, 0, 0}, green, "sphere");
    spinning->GetEntity()->AddComponent<Spinner>();

    const glm::vec3 worldA = a->GetEntity()->Position();
    EXPECT_EQ(StaticBatch::Combine(*root, objects), 4);
    for (MeshRenderer* merged : {a, b, trunkA, trunkB}) EXPECT_FALSE(merged->visible);
    for (MeshRenderer* kept : {lone, glass, glass2, obstacle, spinning}) EXPECT_TRUE(kept->visible);

    std::vector<MeshRenderer*> batches;
    for (Entity* c : root->Children())
        if (c->name == "StaticBatch") batches.push_back(c->GetComponent<MeshRenderer>());
    ASSERT_EQ(batches.size(), 2u);
    MeshRenderer* crowns = batches[0]->material.color == green ? batches[0] : batches[1];
    const MeshData& sphere = Meshes::Get(Meshes::Find("sphere"));
    const MeshData& merged = Meshes::Get(crowns->MeshIndex());
    ASSERT_EQ(merged.vertices.size(), 2 * sphere.vertices.size());
    EXPECT_EQ(merged.indices.size(), 2 * sphere.indices.size());
    // Drawn from the root's placement, the first crown's first vertex is where it was.
    glm::vec3 world = glm::vec3(crowns->GetEntity()->LocalToWorld() *
                                glm::vec4(merged.vertices[0].position, 1.0f));
    glm::vec3 want =
        glm::vec3(a->GetEntity()->LocalToWorld() * glm::vec4(sphere.vertices[0].position, 1.0f));
    EXPECT_NEAR(glm::distance(world, want), 0.0f, 1e-4f);
    EXPECT_EQ(a->GetEntity()->Position(), worldA) << "nothing moved";

    // The merged mesh goes with its renderer.
    int index = crowns->MeshIndex();
    engine->Destroy(root);
    Frames(1);
    EXPECT_TRUE(Meshes::Get(index).vertices.empty());
}

}  // namespace
}  // namespace qmx::test
