/*
 * Replays a recorded run as a translucent figure on the live track. Begin copies the trace and
 * builds a hidden root with the character under it. Step counts moving steps, reads the trace at
 * that count, finds the track point at the same travelled distance and places the figure there;
 * the root follows the path while the model under it carries lane and height. Step has to be
 * called once per track step, or the count drifts from the recording.
 */
#include "track/RunGhost.h"

#include <algorithm>
#include <cmath>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "track/TrackManager.h"
#include "track/TrackSegment.h"

namespace qmx {
namespace {

const int s_RunStartHash = Animator::StringToHash("runStart");
const int s_MovingHash = Animator::StringToHash("Moving");
const int s_JumpingHash = Animator::StringToHash("Jumping");
const int s_JumpSpeedHash = Animator::StringToHash("JumpSpeed");
const int s_SlidingHash = Animator::StringToHash("Sliding");

// Above this height (units) the traced runner was in a jump.
constexpr float k_JumpHeight = 0.1f;

// The point of the live track `offset` units ahead of the runner (behind when negative), on
// the segments still kept; false past either end.
bool PointAt(const TrackManager& track, float offset, glm::vec3& p, glm::quat& q) {
    // Measured from the start of the runner's segment, then whole segments are taken off: 7 units
    // into a segment 10 long, an offset of 5 gives 12, so 2 into the next one.
    float at = track.currentSegmentDistance() + offset;
    if (at >= 0.0f) {
        for (TrackSegment* s : track.segments()) {
            const float length = s->worldLength();
            if (at <= length && length > 0.0f) {
                s->GetPointAt(at / length, p, q);
                return true;
            }
            at -= length;
        }
        return false;
    }
    // Here `at` is negative and lengths are added from the newest past segment back: 2 units in,
    // an offset of -5 gives -3, so 7 into a past segment 10 long.
    const std::vector<TrackSegment*>& past = track.pastSegments();
    for (auto it = past.rbegin(); it != past.rend(); ++it) {
        const float length = (*it)->worldLength();
        at += length;
        if (at >= 0.0f && length > 0.0f) {
            (*it)->GetPointAt(at / length, p, q);
            return true;
        }
    }
    return false;
}

}  // namespace

void RunGhost::Begin(Scene& scene, const Replay& best) {
    // A ghost left from an earlier run goes first, even when this replay turns out to have no
    // trace or no template.
    End();
    const Template* hero = CharacterDatabase::GetCharacterTemplate(best.character);
    if (best.ghost.empty() || !hero) return;
    m_Trace = best.ghost;
    m_Steps = 0;
    m_Started = m_Sliding = m_Jumping = false;
    Entity* root = scene.CreateEntity("Ghost");
    Entity* model = scene.Instantiate(*hero, root);
    m_Root = root;
    m_Model = model;
    if (Character* c = model->GetComponent<Character>()) c->SetupAccesory(best.accessory);
    // Translucent: every mesh drawn blended at the ghost's alpha; the outlines (inside faces
    // of a larger copy) would only darken it, so they go.
    std::vector<MeshRenderer*> meshes;
    model->GetComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes) {
        if (m->material.backFaces)
            m->visible = false;
        else
            m->material.color.a = std::min(m->material.color.a, k_Alpha);
    }
    root->SetActive(false);
}

void RunGhost::End() {
    if (Entity* root = m_Root.Get()) Destroy(root);
    m_Root.Reset();
    m_Model.Reset();
    m_Trace.clear();
}

// The trace at `at` moving steps: sample k was taken after moving step k * stride + 1.
GhostSample RunGhost::At(uint32_t at, float& lane) const {
    const uint32_t stride = Replay::k_GhostStride;
    // Shifts to the sampling count: with a stride of 4, step 7 becomes 6, so sample 1 and halfway
    // (2 / 4) to sample 2. The trace must not be empty, or size() - 1 wraps round; both callers
    // check.
    at = at > 0 ? at - 1 : 0;
    const size_t i = std::min<size_t>(at / stride, m_Trace.size() - 1);
    const GhostSample& a = m_Trace[i];
    lane = static_cast<float>(a.lane);
    // Past the end the last sample holds, so the ghost stays where its run ended.
    if (i + 1 >= m_Trace.size()) return a;
    const GhostSample& b = m_Trace[i + 1];
    const float t = static_cast<float>(at % stride) / static_cast<float>(stride);
    GhostSample g = a;
    g.distance = a.distance + (b.distance - a.distance) * t;
    g.height = a.height + (b.height - a.height) * t;
    // A lane change moves across between two samples, as the runner's does.
    lane += (static_cast<float>(b.lane) - lane) * t;
    return g;
}

GhostSample RunGhost::now() const {
    if (m_Trace.empty()) return {};
    float lane = 1.0f;
    return At(m_Steps, lane);
}

bool RunGhost::shown() const {
    const Entity* root = m_Root.Get();
    return root && root->ActiveSelf();
}

void RunGhost::Step(const TrackManager& track) {
    Entity* root = m_Root.Get();
    Entity* model = m_Model.Get();
    if (!root || !model || m_Trace.empty()) return;
    if (track.isMoving()) ++m_Steps;
    float lane = 1.0f;
    const GhostSample g = At(m_Steps, lane);
    glm::vec3 p;
    glm::quat q;
    // Where the point is off the kept segments, ahead or behind, the ghost is hidden, and p and q
    // must not be used.
    const bool there = m_Steps > 0 && PointAt(track, g.distance - track.run().distance, p, q);
    if (root->ActiveSelf() != there) root->SetActive(there);
    if (!there) return;
    root->SetPositionAndRotation(p, q);
    // Lane 1 is the middle one: lane 0 with a lane offset of 1.5 sits at -1.5.
    model->SetLocalPosition(glm::vec3(track.laneOffset * (lane - 1.0f), g.height, 0.0f));

    Character* c = model->GetComponent<Character>();
    Animator* a = c ? c->animator.Get() : nullptr;
    if (!a) return;
    if (!m_Started) {
        m_Started = true;
        a->Play(s_RunStartHash);
        a->SetBool(s_MovingHash, true);
    }
    const bool jumping = g.height > k_JumpHeight;
    if (jumping != m_Jumping) {
        m_Jumping = jumping;
        a->SetFloat(s_JumpSpeedHash, 1.0f);
        a->SetBool(s_JumpingHash, jumping);
    }
    if (g.sliding != m_Sliding) {
        m_Sliding = g.sliding;
        a->SetBool(s_SlidingHash, g.sliding);
    }
}

}  // namespace qmx
