// Behaviours the character's animator states carry: `RandomAnimation` picks one of `count`
// variants through an int parameter when its state is entered, from a generator of its own
// (reseeded as each run begins: the models on the menus must not take numbers from the
// track's generator, or how long a menu was shown would change the track; only the runner's
// model takes the run's); `RestartRunning`, on the
// hit state, sets the track moving again at minimum speed when that state is left (unless the
// character is dead). Nothing else restarts a track stopped by a hit.
#include "character/AnimationChoices.h"
#include "character/CharacterInputController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Entity.h"

namespace qmx {
namespace {

// xorshift32: small, and the same on every compiler. The runner's model draws from the run's
// own; every other model (the menus' previews, the ghost) from another, so that nothing they
// do changes the run.
uint32_t s_Choices = 2463534242u;
uint32_t s_OtherChoices = 2463534242u;

int NextChoice(uint32_t& state, int count) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<int>(state % static_cast<uint32_t>(count));
}

}  // namespace

void SeedAnimationChoices(uint32_t seed) {
    s_Choices = seed * 2654435761u + 1u;
    if (s_Choices == 0) s_Choices = 1;
}

namespace {

class RandomAnimation : public StateMachineBehaviour {
public:
    std::string parameter;
    int32_t count = 0;

    static void DeclareSettings(Settings<RandomAnimation>& s) {
        s.Field("parameter", &RandomAnimation::parameter).Field("count", &RandomAnimation::count);
    }

    void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
        if (m_Id == 0) m_Id = Animator::StringToHash(parameter);
        if (count <= 0) return;
        const bool runner =
            animator.GetEntity()->GetComponentInParent<CharacterInputController>() != nullptr;
        animator.SetInteger(m_Id, NextChoice(runner ? s_Choices : s_OtherChoices, count));
    }

private:
    int m_Id = 0;
};

class RestartRunning : public StateMachineBehaviour {
public:
    void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override {
        static const int s_DeadHash = Animator::StringToHash("Dead");
        if (animator.GetBool(s_DeadHash)) return;
        // The model rides under the runner, which knows the track that carries it.
        auto* runner = animator.GetEntity()->GetComponentInParent<CharacterInputController>();
        if (RunControl* track = runner ? runner->runControl() : nullptr) track->StartMove(true);
    }
};

QMX_REGISTER_STATE_BEHAVIOUR(RandomAnimation)
QMX_REGISTER_STATE_BEHAVIOUR(RestartRunning)

}  // namespace
}  // namespace qmx
