/*
 * Builds the coach's two lines for a lesson number: a fixed gesture sentence chosen by touch
 * layout, and a key list gathered from the bindings. Options are read on every call, so a changed
 * layout or binding shows the next time the text is asked for.
 */
#include "flow/CoachPrompt.h"

#include "platform/input/Key.h"
#include "profile/ControlActions.h"
#include "profile/PlayerOptions.h"

namespace qmx {

std::string CoachPrompt::Gesture(int lesson) {
    const bool sideways = PlayerOptions::Get().touchLayout == TouchLayout::Sideways;
    switch (lesson) {
        case 0:
            return sideways ? "Swipe left or right to change lane"
                            : "Swipe up or down to change lane";
        case 1:
            return sideways ? "Swipe up to jump" : "Tap to jump";
        case 2:
            return sideways ? "Swipe down to slide" : "Swipe sideways to slide";
        default:
            return "";
    }
}

namespace {
void Append(std::string& out, const std::string& action, const char* between) {
    for (Key k : ControlActions::KeysFor(PlayerOptions::Get(), action)) {
        // "Keys: " is six characters long, so anything longer already holds a key and needs a
        // separator first. Changing that prefix means changing this number.
        if (out.size() > 6) out += between;
        out += KeyName(k);
    }
}
}  // namespace

std::string CoachPrompt::Keys(int lesson) {
    std::string out = "Keys: ";
    switch (lesson) {
        case 0:
            Append(out, "Left", " / ");
            Append(out, "Right", " / ");
            break;
        case 1:
            Append(out, "Jump", " or ");
            break;
        case 2:
            Append(out, "Slide", " or ");
            break;
        default:
            return "";
    }
    return out;
}

}  // namespace qmx
