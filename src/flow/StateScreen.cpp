/*
 * Switches a screen's entity tree on and off and finds its controls by path, with one shared
 * lookup behind the searches.
 */
#include "flow/StateScreen.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace qmx {

void StateScreen::Show(bool shown) const {
    if (Entity* e = root.Get()) e->SetActive(shown);
}

namespace {
// An unset root gives null silently; only a path missing below an existing root is logged.
Entity* Below(const Ref<Entity>& root, const std::string& path) {
    Entity* r = root.Get();
    if (!r) return nullptr;
    Entity* e = r->FindChild(path);
    if (!e) Log::Error("Screen '" + r->name + "' has no control '" + path + "'");
    return e;
}
}  // namespace

Button* StateScreen::FindButton(const std::string& path) const {
    Entity* e = Below(root, path);
    return e ? e->GetComponent<Button>() : nullptr;
}

Text* StateScreen::FindText(const std::string& path) const {
    Entity* e = Below(root, path);
    return e ? e->GetComponentInChildren<Text>(true) : nullptr;
}

void StateScreen::Wire(const std::string& path, std::function<void()> onClick) {
    if (std::find(m_Wired.begin(), m_Wired.end(), path) != m_Wired.end()) return;
    if (Button* b = FindButton(path)) {
        b->AddListener(std::move(onClick));
        // Recorded only once a button was found, so a path that failed is tried again next time.
        m_Wired.push_back(path);
    }
}

}  // namespace qmx
