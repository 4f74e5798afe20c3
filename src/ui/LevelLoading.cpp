/*
 * Runs scene loads behind a panel that one surviving entity owns. Awake decides whether this copy
 * stays or gives way to one already in the persistent scene. LoadLevel prepares the panel and
 * starts the Load routine, which polls `operation` once a frame, feeds its progress to the bar and
 * label, and hides the panel at the end.
 */
#include "ui/LevelLoading.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/ComponentType.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"

namespace qmx {

QMX_REGISTER_COMPONENT(LevelLoading)

void LevelLoading::DeclareSettings(Settings<LevelLoading>& s) {
    s.Field("loadingScreen", &LevelLoading::loadingScreen)
        .Field("loadingBar", &LevelLoading::loadingBar)
        .Field("progressText", &LevelLoading::progressText)
        .Field("hintText", &LevelLoading::hintText);
}

namespace {
const char* const k_Hints[] = {
    "Hint:Swipe up and down to change lanes and dodge those darn Cacti.",
    "Hint:Swiping backward will allow you to Slide under obstacles.",
    "Hint:Using boosters will help you go farther and collect more fruit!",
    "Hint:Using items will help you go farther and collect more fruit!",
    "Hint:Unlock Dinosaurs, Levels and more awesome goodies in the store with the FRUITS of your "
    "labour.",
};

const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<LevelLoading>("LevelLoading.LoadLevel",
                                      [](LevelLoading& l, const UIValue& v) { l.LoadLevel(v.s); });
});
}  // namespace

// Hints count from 1: hint 1 is k_Hints[0] and hint 5 is k_Hints[4]. Other numbers give an empty
// string, not null, so callers can build a std::string from the result.
const char* LevelLoading::HintText(int hint) {
    return hint >= 1 && hint <= 5 ? k_Hints[hint - 1] : "";
}

// On screen the hint reads "Hint: ..." with the space the catalogue's texts leave out.
std::string LevelLoading::ShownHint(int hint) {
    std::string text = HintText(hint);
    // "Hint:Swipe" becomes "Hint: Swipe"; a text that already has the space, or lacks the prefix,
    // is left as it is.
    if (text.rfind("Hint:", 0) == 0 && text.size() > 5 && text[5] != ' ') text.insert(5, " ");
    return text;
}

std::string LevelLoading::ProgressLabel(float p) {
    return std::to_string(static_cast<int>(p * 100.0f)) + "%";
}

void LevelLoading::Awake() {
    // The first loading screen serves the whole process: one made by reloading its scene
    // would only pile up, hidden, with every return to that scene.
    std::vector<LevelLoading*> all;
    Engine::Current().FindObjectsOfType<LevelLoading>(all);
    for (LevelLoading* other : all)
        if (other != this &&
            other->GetEntity()->GetScene() == Engine::Current().PersistentScene()) {
            Destroy(GetEntity());
            return;
        }
    Engine::Current().DontDestroyOnLoad(GetEntity());
    // A load already under way keeps its panel visible.
    if (Entity* screen = loadingScreen.Get(); screen && !operation) screen->SetActive(false);
}

void LevelLoading::ShowProgress(float p) {
    if (Slider* bar = loadingBar.Get()) bar->SetValue(p);
    if (Text* t = progressText.Get()) t->text = ProgressLabel(p);
}

void LevelLoading::DrawHint() {
    // The upper bound is left out, so this draws 1 to 5.
    hintInt = Random::Range(1, 6);
    Log::Info("Loading screen hint " + std::to_string(hintInt) + " of 5: \"" + HintText(hintInt) +
              "\"");
    if (Text* t = hintText.Get()) t->text = ShownHint(hintInt);
}

void LevelLoading::LoadLevel(const std::string& sceneName) {
    // Reset before the panel appears, so that it does not open on the last load's final value.
    ShowProgress(0.0f);
    if (Entity* screen = loadingScreen.Get()) screen->SetActive(true);
    DrawHint();
    StartRoutine(Load(sceneName));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
Routine LevelLoading::Load(std::string sceneName) {
    operation = Engine::Current().LoadSceneAsync(sceneName, LoadSceneMode::Single);
    while (true) {
        // Read before the progress is shown, so the pass that ends the loop still displays the
        // final value first.
        bool done = operation->isDone;
        ShowProgress(operation->progress);
        if (done) {
            operation.reset();
            if (Entity* screen = loadingScreen.Get()) screen->SetActive(false);
            co_return;
        }
        // Gives the frame back to the engine; without this the loop would spin inside a single
        // frame.
        co_await NextFrame();
    }
}

}  // namespace qmx
