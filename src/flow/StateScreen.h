#pragma once
// The screen a game state shows while it is on top: a UI entity tree that the state switches
// on in Enter and off in Exit, with its buttons found by entity path and wired once.
#include <functional>
#include <string>

#include "platform/core/Entity.h"
#include "platform/core/Ref.h"
#include "platform/data/FieldTable.h"

namespace qmx {

class Button;
class Text;

class StateScreen {
public:
    Ref<Entity> root;
    static void DeclareSettings(Settings<StateScreen>& s) { s.Field("root", &StateScreen::root); }

    void Show(bool shown) const;
    // The button at this path below the root; logs an error naming the path when missing.
    Button* FindButton(const std::string& path) const;
    Text* FindText(const std::string& path) const;
    // Adds the click handler the first time only (states are entered many times).
    void Wire(const std::string& path, std::function<void()> onClick);

private:
    std::vector<std::string> m_Wired;
};

}  // namespace qmx
