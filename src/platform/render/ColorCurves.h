#pragma once
// The colour-curve screen effect: one response curve per channel maps each rendered colour
// value (0..1) to a new one. Game code edits the keys (a night inversion moves key 0 to
// (0, t) and key 1 to (1, 1 - t)). Curves that leave every value as it is switch the effect
// off. Applied to the 3D/sprite image, before the screen-space overlay (UI) is drawn.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/data/ComponentType.h"

namespace qmx {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving it

    static void DeclareSettings(Settings<CurveKey>& s) {
        s.Field("time", &CurveKey::time)
            .Field("value", &CurveKey::value)
            .Field("inTangent", &CurveKey::inTangent)
            .Field("outTangent", &CurveKey::outTangent);
    }
};

// A cubic Hermite curve through its keys, kept sorted by time; constant outside the keys.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    // Replaces key `index` and keeps the keys in time order; returns the key's new index.
    int MoveKey(int index, const CurveKey& key);
    int AddKey(const CurveKey& key);
    size_t Length() const { return m_Keys.size(); }
    const CurveKey& operator[](size_t i) const { return m_Keys[i]; }

private:
    void Sort();
    std::vector<CurveKey> m_Keys;
};

class ColorCurves {
public:
    static AnimationCurve red;
    static AnimationCurve green;
    static AnimationCurve blue;

    // Back to identity (the effect off).
    static void Reset();
    // 256 entries per channel, RGBA8 (alpha 255): entry i is the curve at i / 255.
    using Table = std::array<uint8_t, 256 * 4>;
    static void Bake(Table& out);
    // True when the baked table maps every value to itself (the effect is skipped).
    static bool IsIdentity(const Table& table);
};

}  // namespace qmx

namespace qmx {

// Scene component that sets the three curves while it is active (empty list: identity) and
// puts the identity back when it goes.
class ColorCurvesSource : public Component {
    QMX_COMPONENT(ColorCurvesSource)
    std::vector<CurveKey> red;
    std::vector<CurveKey> green;
    std::vector<CurveKey> blue;

    void OnEnable() override;
    void OnDisable() override { ColorCurves::Reset(); }

    static void DeclareSettings(Settings<ColorCurvesSource>& s) {
        s.Field("red", &ColorCurvesSource::red)
            .Field("green", &ColorCurvesSource::green)
            .Field("blue", &ColorCurvesSource::blue);
    }
};

}  // namespace qmx
