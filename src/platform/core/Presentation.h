#pragma once
// Whether the world's frames are presented (drawn, laid out for a screen) or only simulated.
// A headless replay check wants the run's outcome alone, which never depends on what is shown:
// its frames skip the render phase, the UI's layout and the screen's draw list.

namespace qmx {

class Presentation {
public:
    static bool enabled() { return s_Enabled; }
    static void SetEnabled(bool on) { s_Enabled = on; }

private:
    static inline bool s_Enabled = true;
};

}  // namespace qmx
