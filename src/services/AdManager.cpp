/*
 * Shows adverts and rations how often they are offered. Awake keeps one manager alive and sets up
 * the advert service. From then on allowAd drives everything: Update shows or hides the buttons to
 * match it each frame. WatchAd starts WaitForAd, which freezes the game, clears allowAd and starts
 * Cooldown, and Cooldown sets allowAd again after adTimer seconds.
 */
#include "services/AdManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qmx {

QMX_REGISTER_COMPONENT(AdManager)

Ref<AdManager> AdManager::_adManager;

void AdManager::DeclareSettings(Settings<AdManager>& s) {
    s.Field("adTimer", &AdManager::adTimer)
        .Field("allowAd", &AdManager::allowAd)
        .Field("adButton", &AdManager::adButton)
        .Field("adButtonText", &AdManager::adButtonText)
        .Field("adButtonGameOver", &AdManager::adButtonGameOver)
        .Field("merchPanel", &AdManager::merchPanel)
        .Field("rewardPanel", &AdManager::rewardPanel)
        .Field("androidGameID", &AdManager::androidGameID)
        .Field("enableTestMode", &AdManager::enableTestMode)
        .Field("CoinAmount", &AdManager::CoinAmount);
}

void AdManager::Awake() {
    if (!_adManager) {
        Engine::Current().DontDestroyOnLoad(GetEntity());
        _adManager = this;
        Log::Info("Not Destroyed");
    } else if (_adManager.Get() != this) {
        // A duplicate does not return here: it still runs the checks below, where an advert
        // service already initialised ends the call.
        Destroy(GetEntity());
        Log::Info("Destroyed");
    }
    if (androidGameID.empty()) {
        Log::Error("Failed to initialize Pelisk Ads. Game ID is null or empty.");
        return;
    }
    if (!Advertisement::isSupported()) {
        Log::Warning("Unable to initialize Pelisk Ads. Platform not supported.");
        return;
    }
    if (Advertisement::isInitialized()) {
        Log::Info("Pelisk Ads is already initialized.");
        return;
    }
    Log::Info("Initialize Pelisk Ads using Game ID " + androidGameID + " with Test Mode " +
              (enableTestMode ? "enabled" : "disabled") + ".");
    Advertisement::Initialize(androidGameID, enableTestMode);
}

void AdManager::Update() {
    if (allowAd) {
        // Both references must be set before either button is touched. The game-over button is not
        // switched on here; ShowButtons(false) hides it with the others.
        if (adButton && adButtonText) {
            if (Entity* b = adButton.Get(); !b->ActiveSelf()) b->SetActive(true);
            if (Entity* t = adButtonText.Get(); !t->ActiveSelf()) t->SetActive(true);
        }
    } else {
        ShowButtons(false);
    }
}

void AdManager::ShowButtons(bool shown) {
    // All three or none: with one reference unset, nothing changes.
    if (!adButton || !adButtonText || !adButtonGameOver) return;
    for (Entity* e : {adButton.Get(), adButtonText.Get(), adButtonGameOver.Get()})
        if (e->ActiveSelf() != shown) e->SetActive(shown);
}

void AdManager::WatchAd() {
    // The routine starts whether or not an advert is ready. Without one the game still halts
    // briefly and the cooldown follows.
    StartRoutine(WaitForAd());
    if (Advertisement::IsReady("video")) {
        // The callback may come after this manager is gone, so it holds a Ref and looks the
        // manager up again instead of keeping a bare pointer.
        Ref<AdManager> self(this);
        Advertisement::Show("video", {[self](ShowResult r) {
                                if (AdManager* m = self.Get()) m->AdCallbackHandler(r);
                            }});
    }
    Log::Info("Show Ad");
}

// The game stands still while the advert shows, and is put back as it was: a game that was
// paused before stays paused, audio included.
Routine AdManager::WaitForAd() {
    const float timeScale = Time::timeScale;
    const bool audioPaused = AudioListener::pause;
    Time::timeScale = 0.0f;
    AudioListener::pause = true;
    // WatchAd asks for the advert only after starting this routine, so one frame passes before
    // isShowing is first tested.
    co_await NextFrame();
    while (Advertisement::isShowing()) co_await NextFrame();
    // Time must run again before the cooldown starts, since its wait counts game time and would
    // not advance at a scale of zero.
    Time::timeScale = timeScale;
    AudioListener::pause = audioPaused;
    // Cleared before the buttons are hidden, or the next Update would show them again.
    allowAd = false;
    StartAdCooldown();
}

// The outcome is only logged; the cooldown does not depend on it.
void AdManager::AdCallbackHandler(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Log::Info("Ad Failed. No REWARD");
            break;
        case ShowResult::Skipped:
            Log::Info("Ad Skipped. No REWARD");
            break;
        case ShowResult::Finished:
            Log::Info("Ad finished. Rewarding Player..");
            break;
    }
}

// Leaves allowAd as it is, so a caller that wants the buttons to stay hidden clears it first, as
// WaitForAd does.
void AdManager::StartAdCooldown() {
    StartRoutine(Cooldown());
    Log::Info("Start AD cool down");
    ShowButtons(false);
}

Routine AdManager::Cooldown() {
    co_await WaitForSeconds(adTimer);
    allowAd = true;
    Log::Info("Ads Enabled");
    // Shows the pair at once instead of waiting for the next Update.
    if (Entity* b = adButton.Get())
        if (Entity* t = adButtonText.Get()) {
            b->SetActive(true);
            t->SetActive(true);
        }
}

void AdManager::MerchOff() {
    StartRoutine(HideLater(0.1f));
}

Routine AdManager::HideLater(float seconds) {
    co_await WaitForSeconds(seconds);
    // Looked up after the wait, so a panel destroyed in the meantime is skipped.
    if (Entity* e = merchPanel.Get()) e->SetActive(false);
}

void AdManager::RewardPanelOff() {
    if (Entity* e = rewardPanel.Get()) e->SetActive(false);
}

}  // namespace qmx
