// Sprite-digit numbers and the score display.
#include <algorithm>
#include <cmath>

#include "dash/Number.h"
#include "dash/Scores.h"
#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"
#include "platform/services/Comfort.h"

namespace qmx::dash {

QMX_REGISTER_COMPONENT(Number)

void Number::DeclareSettings(Settings<Number>& s) {
    s.Field("digits", &Number::digits).Field("sprites", &Number::sprites);
}

QMX_REGISTER_COMPONENT(Scores)

void Scores::DeclareSettings(Settings<Scores>& s) {
    s.Field("level", &Scores::level)
        .Field("audioSource", &Scores::audioSource)
        .Field("audioClip", &Scores::audioClip)
        .Field("score", &Scores::score)
        .Field("highScore", &Scores::highScore)
        .Field("flashScore", &Scores::flashScore)
        .Field("flashIterations", &Scores::flashIterations)
        .Field("flashDuration", &Scores::flashDuration);
}

// ---------------------------------------------------------------- Number

int Number::DigitAt(int value, int place) {
    // In single precision, as the display has always done it.
    float scaled = static_cast<float>(value) / std::pow(10.0f, static_cast<float>(place));
    int d = static_cast<int>(scaled) % 10;
    return d < 0 ? -d : d;
}

void Number::Start() {
    digitSprites.clear();
    for (const Ref<Entity>& d : digits)
        digitSprites.push_back(d ? d->GetComponent<SpriteRenderer>() : nullptr);
    val = 0;
    Draw();
}

void Number::SetValue(int value) {
    val = value;
    Draw();
}

void Number::Draw() {
    for (size_t i = 0; i < digitSprites.size(); ++i) {
        SpriteRenderer* r = digitSprites[i].Get();
        if (!r) continue;
        int d = DigitAt(val, static_cast<int>(i));
        if (d < static_cast<int>(sprites.size())) r->sprite = sprites[d];
    }
}

// ---------------------------------------------------------------- Scores

float Scores::highestScore = 0.0f;

namespace {
// In the parent's frame: the score board can slide while the hundreds flash.
void Raise(Number* n, const glm::vec3& from, float by) {
    if (n) n->GetEntity()->SetLocalPosition(from + glm::vec3(0.0f, by, 0.0f));
}
}  // namespace

void Scores::Awake() {
    if (highScore) highScore->SetValue(static_cast<int>(highestScore));
}

void Scores::Start() {
    if (!level) level = Level::Main();
    if (score && flashScore)
        Raise(flashScore.Get(), score->GetEntity()->LocalPosition(), k_OutOfView);
}

bool Scores::FlashSoundSet() const {
    return audioSource && audioClip;
}

void Scores::Update() {
    if (!level) return;
    float distance = level->distanceRan;
    if (FlashSoundSet()) {
        int h = static_cast<int>(distance / 100.0f);
        if (h != lastHundred) {
            lastHundred = h;
            if (flashScore) flashScore->SetValue(h * 100);
            FlashScore();
        }
    }
    if (score) score->SetValue(static_cast<int>(distance));
    if (highScore) highScore->SetValue(static_cast<int>(highestScore));
}

void Scores::FlashScore() {
    StartRoutine(Flash());
}

Routine Scores::Flash() {
    if (!score || !flashScore) co_return;
    scoreStartPosition = score->GetEntity()->LocalPosition();
    Raise(score.Get(), scoreStartPosition, k_OutOfView);
    iterated = 0;
    if (FlashSoundSet()) audioSource->PlayOneShot(audioClip, 1.0f);
    if (Comfort::reduceMotion) {
        // No flashing: the hundreds stand still for as long as the flashing would last.
        Raise(flashScore.Get(), scoreStartPosition, 0.0f);
        co_await WaitForSeconds(flashDuration * static_cast<float>(flashIterations * 2 - 1));
        iterated = flashIterations;
        if (!score || !flashScore) co_return;
        Raise(score.Get(), scoreStartPosition, 0.0f);
        Raise(flashScore.Get(), scoreStartPosition, k_OutOfView);
        co_return;
    }
    bool on = false;  // the first phase hides the hundreds
    for (;;) {
        if (!score || !flashScore) co_return;
        if (on) {
            Raise(flashScore.Get(), scoreStartPosition, 0.0f);
            ++iterated;
        } else {
            Raise(flashScore.Get(), scoreStartPosition, k_OutOfView);
        }
        if (iterated >= flashIterations) break;
        co_await WaitForSeconds(flashDuration);
        on = !on;
    }
    Raise(score.Get(), scoreStartPosition, 0.0f);
    Raise(flashScore.Get(), scoreStartPosition, k_OutOfView);
}

float Scores::CurrentDistance() const {
    // When the scene goes, the Level may have gone before us.
    return level ? level->distanceRan : Level::s_LastDistanceRan;
}

// The best is the distance at the hit: the Level keeps counting behind the restart panel, and a
// best the player never reached would be a wrong result. The hit disables this display, so
// the first time it stops (the hit, or the scene going mid-run) fixes the run's distance.
void Scores::OnDisable() {
    if (m_Stopped) return;
    m_Stopped = true;
    m_FinalDistance = CurrentDistance();
    // The game-over card shows the new best at once, not only after Restart.
    highestScore = std::max(highestScore, m_FinalDistance);
    if (highScore) highScore->SetValue(static_cast<int>(highestScore));
}

void Scores::OnDestroy() {
    float d = m_Stopped ? m_FinalDistance : CurrentDistance();
    highestScore = std::max(highestScore, d);
}

}  // namespace qmx::dash
