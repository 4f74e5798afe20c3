/*
 * Carries volume levels between the sliders, the mixer and the profile. Awake subscribes the three
 * change handlers; a slider move then reaches its handler, which converts it to decibels and
 * stores it in the member, the mixer and the profile in memory. UpdateUI goes the other way, from
 * the mixer to the sliders, and Close writes the profile out.
 */
#include "ui/settings/SettingPopup.h"

#include "flow/GameManager.h"
#include "flow/LoadoutState.h"
#include "platform/core/Entity.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "profile/OnlineSharing.h"
#include "profile/PlayerData.h"
#include "ui/settings/DataDeleteConfirmation.h"
#include "ui/settings/VolumeScale.h"

namespace qmx {

QMX_REGISTER_COMPONENT(SettingPopup)

namespace {
const AppHooks::Registrar s_Methods([] {
    UIMethods::Register<SettingPopup>("SettingPopup.Open",
                                      [](SettingPopup& p, const UIValue&) { p.Open(); });
    UIMethods::Register<SettingPopup>("SettingPopup.Close",
                                      [](SettingPopup& p, const UIValue&) { p.Close(); });
    UIMethods::Register<SettingPopup>("SettingPopup.DeleteData",
                                      [](SettingPopup& p, const UIValue&) { p.DeleteData(); });
    UIMethods::Register<SettingPopup>("SettingPopup.ToggleOnline",
                                      [](SettingPopup& p, const UIValue&) { p.ToggleOnline(); });
});
}  // namespace

void SettingPopup::DeclareSettings(Settings<SettingPopup>& s) {
    s.Field("mixer", &SettingPopup::mixer)
        .Field("masterSlider", &SettingPopup::masterSlider)
        .Field("musicSlider", &SettingPopup::musicSlider)
        .Field("masterSFXSlider", &SettingPopup::masterSFXSlider)
        .Field("loadoutState", &SettingPopup::loadoutState)
        .Field("confirmationPopup", &SettingPopup::confirmationPopup);
}

AudioMixer* SettingPopup::Mixer() const {
    // A configured mixer comes first; otherwise "Main" is looked up at each call. The result can
    // still be null, so callers test it.
    return mixer ? mixer : AudioMixers::Get("Main");
}

void SettingPopup::Awake() {
    // A slider that is not set is skipped. The listener holds its own copies of `this` and
    // `change`, since it runs after Awake has returned.
    auto bind = [this](const Ref<Slider>& slider, void (SettingPopup::*change)(float)) {
        if (Slider* s = slider.Get())
            s->onValueChanged.AddListener(
                [this, change](const UIValue& v) { (this->*change)(v.f); });
    };
    bind(masterSlider, &SettingPopup::MasterVolumeChangeValue);
    bind(musicSlider, &SettingPopup::MusicVolumeChangeValue);
    bind(masterSFXSlider, &SettingPopup::MasterSFXVolumeChangeValue);
}

void SettingPopup::OnEnable() {
    // The loadout may show the popup by activating it rather than through Open.
    UpdateUI();
}

void SettingPopup::Open() {
    GetEntity()->SetActive(true);
    // Refreshes here as well, because activating a popup that is already active need not lead to
    // OnEnable.
    UpdateUI();
}

void SettingPopup::ToggleOnline() {
    // Answer takes the wanted state, so a click passes the opposite of the present one; the label
    // is then read back from OnlineSharing.
    OnlineSharing::Answer(!OnlineSharing::Sharing());
    ShowOnline();
}

// Without a board the popup is as it always was: "Delete data" across the card.
void SettingPopup::ShowOnline() {
    Entity* card = GetEntity()->FindChild("Card");
    Entity* online = card ? card->FindChild("Online") : nullptr;
    Entity* erase = card ? card->FindChild("Delete data") : nullptr;
    // The two buttons share one row, so a card lacking either is left as it is.
    if (!online || !erase) return;
    const bool board = OnlineSharing::BoardGiven();
    online->SetActive(board);
    if (RectTransform* r = erase->GetComponent<RectTransform>()) {
        // With a centred pivot, 214 wide at -113 spans -220 to -6, the left part of the -220 to
        // 220 that the button covers alone.
        r->sizeDelta.x = board ? 214.0f : 440.0f;
        r->anchoredPosition.x = board ? -113.0f : 0.0f;
    }
    if (Text* t = online->GetComponentInChildren<Text>(true))
        t->text = OnlineSharing::Sharing() ? "Online: sharing" : "Online: off";
}

void SettingPopup::UpdateUI() {
    ShowOnline();
    AudioMixer* m = Mixer();
    if (!m) return;
    // The members keep decibels and only the sliders get the 0 to 1 value: a music level of -20
    // shows as -20 / 80 + 1 = 0.75.
    m->GetFloat("MasterVolume", m_MasterVolume);
    m->GetFloat("MusicVolume", m_MusicVolume);
    m->GetFloat("MasterSFXVolume", m_MasterSFXVolume);
    // Without notifying: showing a level must not write it back, rounded, into the profile.
    if (Slider* s = masterSlider.Get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MasterVolume));
    if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(DecibelsToSlider(m_MusicVolume));
    if (Slider* s = masterSFXSlider.Get())
        s->SetValueWithoutNotify(DecibelsToSlider(m_MasterSFXVolume));
}

void SettingPopup::MasterVolumeChangeValue(float s) {
    // A slider at 0.75 gives (1 - 0.75) x -80 = -20 dB. The profile takes the level even when
    // there is no mixer, but only in memory: saving waits for Close, so a drag does not save at
    // each step.
    m_MasterVolume = SliderToDecibels(s);
    if (AudioMixer* m = Mixer()) m->SetFloat("MasterVolume", m_MasterVolume);
    PlayerData::Get().masterVolume = m_MasterVolume;
}

void SettingPopup::MusicVolumeChangeValue(float s) {
    m_MusicVolume = SliderToDecibels(s);
    if (AudioMixer* m = Mixer()) m->SetFloat("MusicVolume", m_MusicVolume);
    PlayerData::Get().musicVolume = m_MusicVolume;
}

void SettingPopup::MasterSFXVolumeChangeValue(float s) {
    m_MasterSFXVolume = SliderToDecibels(s);
    if (AudioMixer* m = Mixer()) m->SetFloat("MasterSFXVolume", m_MasterSFXVolume);
    PlayerData::Get().masterSFXVolume = m_MasterSFXVolume;
}

void SettingPopup::Close() {
    PlayerData::Get().Save();
    GetEntity()->SetActive(false);
}

void SettingPopup::DeleteData() {
    // Looked up when needed and kept in the field, so later clicks skip the search while it is
    // set. If the state is not found, the confirmation opens with a null owner; its Confirm then
    // resets the profile without refreshing a loadout.
    if (!loadoutState)
        if (GameManager* manager = GameManager::instance())
            loadoutState = dynamic_cast<LoadoutState*>(manager->FindState("Loadout"));
    if (DataDeleteConfirmation* c = confirmationPopup.Get()) c->Open(loadoutState.Get());
}

}  // namespace qmx
