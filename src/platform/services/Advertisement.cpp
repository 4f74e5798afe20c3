#include "platform/services/Advertisement.h"

#include <map>
#include <memory>
#include <vector>

namespace qmx {
namespace {

struct Pending {
    std::function<void(ShowResult)> callback;
    ShowResult result = ShowResult::Failed;
    bool endsShow = false;  // a decided advert; a refused show never began one
};

struct Service {
    Advertisement::Mode mode = Advertisement::Mode::Finished;
    bool initialized = false;
    bool showing = false;
    // Seconds still to load, per placement; 0 is ready.
    std::map<std::string, float> loading;
    Advertisement::Presenter presenter;
    // Results waiting for the next frame (decided adverts, refused shows).
    std::vector<Pending> pending;
    int generation = 0;  // an interactive advert's done() from before a Reset is ignored
};

Service& S() {
    static Service s;
    return s;
}

bool Decided() {
    return S().mode != Advertisement::Mode::Interactive || !S().presenter;
}

void StartLoad(const std::string& placement) {
    S().loading[placement] = Decided() ? 0.0f : Advertisement::k_LoadSeconds;
}

void Later(std::function<void(ShowResult)> callback, ShowResult result, bool endsShow) {
    S().pending.push_back(Pending{std::move(callback), result, endsShow});
}

}  // namespace

bool Advertisement::isSupported() {
    return true;  // the stand-in runs everywhere
}

bool Advertisement::isInitialized() {
    return S().initialized;
}

void Advertisement::Initialize(const std::string&, bool) {
    S().initialized = true;
}

bool Advertisement::IsReady(const std::string& placement) {
    Service& s = S();
    if (s.mode == Mode::Unavailable) return false;
    auto it = s.loading.find(placement);
    if (it == s.loading.end()) {
        // A placement nobody asked for yet starts loading now.
        StartLoad(placement);
        it = s.loading.find(placement);
    }
    return it->second <= 0.0f;
}

void Advertisement::Show(const std::string& placement, ShowOptions options) {
    Service& s = S();
    if (s.showing || !IsReady(placement)) {
        // Refused, but still answered: the caller may be waiting for a result.
        Later(std::move(options.resultCallback), ShowResult::Failed, false);
        return;
    }
    s.showing = true;
    StartLoad(placement);  // the next advert of this placement loads after this one
    if (Decided()) {
        ShowResult r = s.mode == Mode::Skipped  ? ShowResult::Skipped
                       : s.mode == Mode::Failed ? ShowResult::Failed
                                                : ShowResult::Finished;
        Later(std::move(options.resultCallback), r, true);
        return;
    }
    int generation = s.generation;
    auto callback =
        std::make_shared<std::function<void(ShowResult)>>(std::move(options.resultCallback));
    auto answered = std::make_shared<bool>(false);
    s.presenter(placement, [generation, callback, answered](ShowResult r) {
        if (*answered || generation != S().generation) return;
        *answered = true;
        S().showing = false;
        if (*callback) (*callback)(r);
    });
}

bool Advertisement::isShowing() {
    return S().showing;
}

Advertisement::Mode Advertisement::ModeFromName(const std::string& name) {
    if (name == "finished") return Mode::Finished;
    if (name == "skipped") return Mode::Skipped;
    if (name == "failed") return Mode::Failed;
    if (name == "unavailable") return Mode::Unavailable;
    return Mode::Interactive;
}

void Advertisement::SetMode(Mode mode) {
    S().mode = mode;
    for (auto& [placement, left] : S().loading) StartLoad(placement);
}

Advertisement::Mode Advertisement::mode() {
    return S().mode;
}

void Advertisement::SetPresenter(Presenter presenter) {
    S().presenter = std::move(presenter);
    for (auto& [placement, left] : S().loading) StartLoad(placement);
}

void Advertisement::Tick(float unscaledDt) {
    Service& s = S();
    for (auto& [placement, left] : s.loading)
        if (left > 0.0f) left = left > unscaledDt ? left - unscaledDt : 0.0f;
    // Callbacks may show again: they queue for the next frame, not this loop.
    std::vector<Pending> due;
    due.swap(s.pending);
    for (Pending& p : due) {
        if (p.endsShow) s.showing = false;
        if (p.callback) p.callback(p.result);
    }
}

void Advertisement::Reset(Mode mode) {
    Service& s = S();
    s.mode = mode;
    s.initialized = false;
    s.showing = false;
    s.pending.clear();
    s.loading.clear();
    s.presenter = nullptr;
    ++s.generation;
    StartLoad("rewardedVideo");
    StartLoad("video");
}

}  // namespace qmx
