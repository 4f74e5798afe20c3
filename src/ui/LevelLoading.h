#pragma once
// The loading screen. Its entity survives scene loads, so the copy made with the first scene
// serves every later `LoadLevel`: it shows the panel with a hint, loads the scene
// asynchronously (replacing every scene), shows the progress each frame and hides the panel
// once the load is done. A copy made when that scene is loaded again removes itself.
#include <memory>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/data/ComponentMacro.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qmx {

class LevelLoading : public Component {
    QMX_COMPONENT(LevelLoading)
    std::shared_ptr<AsyncOperation> operation;  // the load in progress, or none
    Ref<Entity> loadingScreen;
    Ref<Slider> loadingBar;
    Ref<Text> progressText;
    Ref<Text> hintText;
    int hintInt = 0;

    static void DeclareSettings(Settings<LevelLoading>& s);

    void LoadLevel(const std::string& sceneName);
    // Bar at p (0..1) and the percentage, truncated: 0.999 shows "99%".
    void ShowProgress(float p);
    // Picks hint 1 to 5 at random, logs its number and shows it.
    void DrawHint();
    static const char* HintText(int hint);
    // The hint as the loading screen shows it.
    static std::string ShownHint(int hint);
    static std::string ProgressLabel(float p);

protected:
    void Awake() override;

private:
    Routine Load(std::string sceneName);
};

}  // namespace qmx
