/*
 * Holds the table of the runner's actions and turns it, together with the player's options, into
 * input bindings. KeysFor settles the keys of one action, and both Apply and Conflicts build on
 * it, so they judge the same keys. Nothing is remembered between calls besides the constant table,
 * so Apply has to run again after the options change.
 */
#include "profile/ControlActions.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "profile/PlayerOptions.h"

namespace qmx {

const std::vector<ControlAction>& ControlActions::Defaults() {
    static const std::vector<ControlAction> actions = {
        {"Left", "Left", {Key::Left}, {PadButton::DpadLeft, PadButton::StickLeft}, {Key::A}},
        {"Right", "Right", {Key::Right}, {PadButton::DpadRight, PadButton::StickRight}, {Key::D}},
        // The stick's four ways, as the d-pad's: up jumps and down slides as left and right
        // change lane.
        {"Jump",
         "Jump",
         {Key::Up, Key::Space},
         {PadButton::A, PadButton::DpadUp, PadButton::StickUp},
         {Key::W}},
        {"Slide",
         "Slide",
         {Key::Down},
         {PadButton::B, PadButton::DpadDown, PadButton::StickDown},
         {Key::S}},
        {"Pause", "Pause", {Key::P}, {PadButton::Start}},
        {"UsePowerup", "Power-up", {Key::E}, {PadButton::RightBumper}},
    };
    return actions;
}

std::vector<Key> ControlActions::KeysFor(const PlayerOptions& options, const std::string& action) {
    // An entry in the options replaces the default keys whole, even when its list is empty; an
    // unknown action without an entry yields no keys.
    auto it = options.keys.find(action);
    if (it != options.keys.end()) return it->second;
    for (const ControlAction& a : Defaults())
        if (action == a.name) return a.keys;
    return {};
}

void ControlActions::Apply(const PlayerOptions& options) {
    for (const ControlAction& a : Defaults()) {
        std::vector<Key> keys = KeysFor(options, a.name);
        // The order counts in this comparison: Jump stored as Space, Up differs from the default
        // Up, Space and so gets no W.
        if (keys == a.keys)
            for (Key alt : a.alternates) {
                // A key the player gave another action is that action's alone.
                bool taken = false;
                // With Slide rebound to W, Jump still has its default keys, but W is found among
                // Slide's and left out.
                for (const ControlAction& other : Defaults()) {
                    std::vector<Key> theirs = KeysFor(options, other.name);
                    taken = taken || (other.name != a.name &&
                                      std::find(theirs.begin(), theirs.end(), alt) != theirs.end());
                }
                if (!taken) keys.push_back(alt);
            }
        Input::SetButton(a.name, keys, a.pads);
    }
}

std::vector<std::string> ControlActions::Conflicts(const PlayerOptions& options,
                                                   const std::string& action) {
    std::vector<std::string> out;
    std::vector<Key> mine = KeysFor(options, action);
    for (const ControlAction& other : Defaults()) {
        if (action == other.name) continue;
        for (Key k : KeysFor(options, other.name))
            if (std::find(mine.begin(), mine.end(), k) != mine.end()) {
                out.push_back(other.label);
                // One shared key is enough; without the break an action sharing two keys would be
                // listed twice.
                break;
            }
    }
    return out;
}

}  // namespace qmx
