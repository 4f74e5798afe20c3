#pragma once
// The advert manager: one for the whole application (a later copy in a reloaded scene
// destroys itself). It initialises the advert service with the game's identifier, a setting
// with no built-in value (without one the service is left uninitialised, which the stand-in
// does not need, and an error says so). `WatchAd` plays the general advert ("video"): game
// time and audio stand still while it shows and are put back as they were afterwards; then
// the general advert buttons are hidden for `adTimer` seconds of game time.
#include <string>

#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"
#include "platform/services/Advertisement.h"

namespace qmx {

class AdManager : public Component {
    QMX_COMPONENT(AdManager)
public:
    float adTimer = 10.0f;
    bool allowAd = true;
    Ref<Entity> adButton;
    Ref<Entity> adButtonText;
    Ref<Entity> adButtonGameOver;
    Ref<Entity> merchPanel;
    Ref<Entity> rewardPanel;
    std::string androidGameID;
    bool enableTestMode = false;
    int32_t CoinAmount = 0;  // kept as a setting; no reward is granted by the general advert

    static void DeclareSettings(Settings<AdManager>& s);

    // The live manager, or null.
    static AdManager* instance() { return _adManager.Get(); }

    void WatchAd();
    void StartAdCooldown();
    void MerchOff();
    void RewardPanelOff();
    void AdCallbackHandler(ShowResult result);

    static void ResetForTests() { _adManager.Reset(); }

protected:
    void Awake() override;
    void Update() override;

private:
    Routine WaitForAd();
    Routine Cooldown();
    Routine HideLater(float seconds);
    void ShowButtons(bool shown);

    static Ref<AdManager> _adManager;
};

}  // namespace qmx
