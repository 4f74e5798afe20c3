/*
 * Plays the music as stems that run side by side and are mixed by volume alone: a stem is heard
 * once the speed ratio reaches its startingSpeedRatio. The first instance is kept across scene
 * loads and takes its mixer levels from the profile. A new theme replaces stem 0 and restarts all
 * the stems together. A separate component plays the countdown sound and switches its entity off
 * on a timer taken from the clip's length.
 */
#include "flow/MusicPlayer.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentType.h"
#include "profile/PlayerData.h"

namespace qmx {

QMX_REGISTER_COMPONENT(MusicPlayer)
QMX_REGISTER_COMPONENT(CountdownSound)

Ref<MusicPlayer> MusicPlayer::s_Instance;

void MusicPlayer::Awake() {
    if (MusicPlayer* first = s_Instance.Get(); first && first != this) {
        Destroy(GetEntity());
        return;
    }
    s_Instance = this;
    Time::targetFrameRate = 30;
    AudioListener::pause = false;
    Engine::Current().DontDestroyOnLoad(GetEntity());
}

void MusicPlayer::Start() {
    // A duplicate that Awake has sent for destruction must not touch the mixer or start music.
    if (s_Instance.Get() != this) return;
    PlayerData& p = PlayerData::Get();
    if (mixer) {
        // masterVolume alone decides for all three levels.
        if (p.masterVolume <= PlayerData::k_VolumeNotSet) {
            // Never set: the mixer's own levels become the profile's.
            mixer->GetFloat("MasterVolume", p.masterVolume);
            mixer->GetFloat("MusicVolume", p.musicVolume);
            mixer->GetFloat("MasterSFXVolume", p.masterSFXVolume);
            p.Save();
        } else {
            mixer->SetFloat("MasterVolume", p.masterVolume);
            mixer->SetFloat("MusicVolume", p.musicVolume);
            mixer->SetFloat("MasterSFXVolume", p.masterSFXVolume);
        }
    }
    StartRoutine(RestartAllStems());
}

AudioClipPtr MusicPlayer::GetStem(int index) const {
    if (index < 0 || index >= static_cast<int>(stems.size())) return nullptr;
    return stems[index].clip;
}

// Only records the clip; the source takes it over in RestartAllStems.
void MusicPlayer::SetStem(int index, AudioClipPtr clip) {
    if (index < 0 || index >= static_cast<int>(stems.size())) {
        Log::Error("Trying to set an undefined stem");
        return;
    }
    stems[index].clip = std::move(clip);
}

Routine MusicPlayer::RestartAllStems() {
    for (Stem& s : stems)
        if (AudioSource* src = s.source.Get()) {
            src->clip = s.clip;
            // Every stem starts silent in the same pass, so they stay aligned; after the short
            // wait, those with a ratio of 0 or less go to maxVolume and the rest wait for
            // UpdateVolumes.
            src->volume = 0.0f;
            src->Play();
        }
    co_await WaitForSeconds(0.05f);
    for (Stem& s : stems)
        if (AudioSource* src = s.source.Get())
            src->volume = s.startingSpeedRatio <= 0.0f ? maxVolume : 0.0f;
}

void MusicPlayer::UpdateVolumes(float currentSpeedRatio) {
    float step = k_FadePerSecond * Time::deltaTime;
    for (Stem& s : stems) {
        AudioSource* src = s.source.Get();
        if (!src) continue;
        float target = s.startingSpeedRatio <= currentSpeedRatio ? maxVolume : 0.0f;
        // The clamp stops a fade exactly on its target: from 0.95 with a step of 0.1 and a target
        // of 1, the volume becomes 1, not 1.05.
        src->volume = src->volume < target ? std::min(target, src->volume + step)
                                           : std::max(target, src->volume - step);
    }
}

void MusicPlayer::PlayTheme(const AudioClipPtr& theme, Component& host) {
    MusicPlayer* player = instance();
    // Asking for the theme already in stem 0 does nothing, so the music isn't cut back to its
    // start.
    if (!player || !theme || player->GetStem(0) == theme) return;
    player->SetStem(0, theme);
    host.StartRoutine(player->RestartAllStems());
}

void CountdownSound::OnEnable() {
    m_Source = GetEntity()->GetComponent<AudioSource>();
    AudioSource* src = m_Source.Get();
    // Without a source or clip the time is 0, and the first Update with a positive deltaTime
    // switches the entity off.
    m_TimeToDisable = src && src->clip ? src->clip->length() : 0.0f;
    if (src) src->PlayDelayed(k_StartDelay);
}

void CountdownSound::Update() {
    m_TimeToDisable -= Time::deltaTime;
    if (m_TimeToDisable < 0.0f) GetEntity()->SetActive(false);
}

}  // namespace qmx
