#pragma once
// Turns the wall time of display frames into a whole number of fixed simulation steps, so the
// game advances by exactly the same steps whatever the display's rate. Rounded to the
// nearest step: a display frame near one step long gives exactly one step, and over time the
// steps keep up with the wall clock (the rest is carried, between minus and plus half a step).
// A stalled frame (debugger, window drag) is cut to a few steps rather than caught up.
namespace qmx {

class FixedStepClock {
public:
    static constexpr float k_Step = 1.0f / 30.0f;
    // A quarter of a second, as the drivers cap a frame: a slow browser still plays at pace.
    static constexpr int k_MaxStepsPerFrame = 8;

    // The steps to run for a display frame of `seconds`.
    int Take(float seconds);
    // The game's time runs this many times faster than the wall clock (1 to 8; watching a
    // replay fast), the cut of a stall with it.
    static void SetSpeed(int speed);
    static int speed() { return s_Speed; }
    float carried() const { return m_Carry; }
    void Reset() { m_Carry = 0.0f; }

private:
    float m_Carry = 0.0f;
    static int s_Speed;
};

}  // namespace qmx
