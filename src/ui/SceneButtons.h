#pragma once
// Buttons that switch scenes at once, without the loading screen.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class MainMenu : public Component {
    QMX_COMPONENT(MainMenu)
    void LoadScene(const std::string& name);
};

class LevelLoader : public Component {
    QMX_COMPONENT(LevelLoader)
    void LoadLevel(const std::string& name);
};

}  // namespace qmx
