#pragma once
// The main menu's start button: marks the first start in the profile, then loads the runner
// scene (`sceneToLoad`) behind the loading screen.
#include <string>

#include "platform/data/ComponentMacro.h"

namespace qmx {

class StartButton : public Component {
    QMX_COMPONENT(StartButton)
    std::string sceneToLoad = "Qmx_Runner";

    static void DeclareSettings(Settings<StartButton>& s);

    void StartGame();
};

// First start: on a profile whose ftueLevel is 0, sets it to 1, saves the profile and sends
// "post_install_action". Later calls do nothing. Creates the profile when none is loaded yet.
void MarkFirstStart();

}  // namespace qmx
