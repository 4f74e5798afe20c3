#include "run/SinPi.h"

#include <cmath>

namespace qmx {

float SinPi(float t) {
    if (t < 0.0f) return -SinPi(-t);  // odd, exactly
    // Whole periods off (floor is exact), then half a period: sin(pi (t + 1)) = -sin(pi t).
    float u = t - 2.0f * std::floor(t * 0.5f);
    float sign = 1.0f;
    if (u >= 1.0f) {
        u -= 1.0f;
        sign = -1.0f;
    }
    // Symmetric about one half (1 - u is exact there).
    if (u > 0.5f) u = 1.0f - u;
    const float x = u * 3.14159265358979f;
    const float x2 = x * x;
    // Taylor to x^11 on [0, pi/2] (the next term is under 6e-8), in Horner's order.
    float s = -2.50521084e-8f;
    s = s * x2 + 2.75573192e-6f;
    s = s * x2 - 1.98412698e-4f;
    s = s * x2 + 8.33333333e-3f;
    s = s * x2 - 1.66666667e-1f;
    s = s * x2 + 1.0f;
    return sign * (x * s);
}

}  // namespace qmx
