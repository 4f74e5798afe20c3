/*
 * Evaluates keyed cubic curves and bakes the red, green and blue ones into a byte table. The three
 * curves are shared statics: ColorCurvesSource overwrites them when enabled, game code may edit
 * them too, and the latest write counts. Bake samples them as they stand, so a later edit shows
 * only after another bake. IsIdentity judges the baked bytes, not the keys.
 */
#include "platform/render/ColorCurves.h"

#include <algorithm>
#include <cmath>

namespace qmx {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : m_Keys(std::move(keys)) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time get slope 0 instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time stay in the order given, matching AddKey, which inserts after
    // its equals.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

// With keys at 0, 0.5 and 1, moving key 0 to 0.7 returns 1, so callers must use the returned index
// from then on. An index out of range adds the key instead.
int AnimationCurve::MoveKey(int index, const CurveKey& key) {
    if (index < 0 || index >= static_cast<int>(m_Keys.size())) return AddKey(key);
    m_Keys.erase(m_Keys.begin() + index);
    return AddKey(key);
}

int AnimationCurve::AddKey(const CurveKey& key) {
    auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    at = m_Keys.insert(at, key);
    return static_cast<int>(at - m_Keys.begin());
}

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0.0f;
    if (t <= m_Keys.front().time) return m_Keys.front().value;
    if (t >= m_Keys.back().time) return m_Keys.back().value;
    // The returns above leave t strictly between the first and last key, so the search stops
    // within the list and i - 1 is valid.
    size_t i = 1;
    while (m_Keys[i].time < t) ++i;
    const CurveKey& a = m_Keys[i - 1];
    const CurveKey& b = m_Keys[i];
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Hermite weights for s from 0 to 1. Tangents are slopes per unit of time, so they are
    // multiplied by dt. Halfway along Linear(0, 0, 1, 1) the sum is 0 + 0.125 + 0.5 - 0.125 = 0.5.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve ColorCurves::red = AnimationCurve::Linear(0, 0, 1, 1);
AnimationCurve ColorCurves::green = AnimationCurve::Linear(0, 0, 1, 1);
AnimationCurve ColorCurves::blue = AnimationCurve::Linear(0, 0, 1, 1);

void ColorCurves::Reset() {
    red = green = blue = AnimationCurve::Linear(0, 0, 1, 1);
}

void ColorCurves::Bake(Table& out) {
    const AnimationCurve* curves[3] = {&red, &green, &blue};
    for (int i = 0; i < 256; ++i) {
        float x = i / 255.0f;
        for (int c = 0; c < 3; ++c) {
            // Curves can overshoot between keys; unclamped, 1.2 would become 306 and wrap to 50 in
            // a byte.
            float v = std::clamp(curves[c]->Evaluate(x), 0.0f, 1.0f);
            out[i * 4 + c] = static_cast<uint8_t>(std::lround(v * 255.0f));
        }
        out[i * 4 + 3] = 255;
    }
}

// Since bytes are compared, a curve that strays by less than half a step of 1/255 still counts as
// identity.
bool ColorCurves::IsIdentity(const Table& table) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            if (table[i * 4 + c] != i) return false;
    return true;
}

}  // namespace qmx

namespace qmx {

QMX_REGISTER_COMPONENT(ColorCurvesSource)

void ColorCurvesSource::OnEnable() {
    // The constructor sorts, so the component's keys may be listed in any order.
    auto apply = [](AnimationCurve& curve, const std::vector<CurveKey>& keys) {
        curve = keys.empty() ? AnimationCurve::Linear(0, 0, 1, 1) : AnimationCurve(keys);
    };
    apply(ColorCurves::red, red);
    apply(ColorCurves::green, green);
    apply(ColorCurves::blue, blue);
}

}  // namespace qmx
