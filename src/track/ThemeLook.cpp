/*
 * Switches the world between the scene's look and a theme's: TrackManager applies the theme as a
 * new run begins and restores at its end. The look lives in the global RenderSettings and in the
 * track's own references, so the theme light made by one call is found and destroyed by the other.
 */
#include "track/ThemeLook.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"
#include "track/TrackManager.h"

namespace qmx {

void ThemeLook::Apply(TrackManager& track, const ThemeData& theme) {
    if (MeshRenderer* sky = track.skyMeshFilter.Get()) sky->mesh = theme.skyMesh;
    if (MeshRenderer* mountains = track.mountainMeshFilter.Get())
        mountains->mesh = theme.mountainMesh;
    if (Entity* light = track.defaultDirectionalLight.Get()) light->SetActive(false);
    // The light is made only while the track holds none, so applying again without a restore adds
    // no second one.
    if (!track.directionalLight && theme.mainLight)
        track.directionalLight = track.GetEntity()->GetScene()->Instantiate(*theme.mainLight.Get());
    track.currentAmbientColor = theme.ambientColor;
    RenderSettings::ambientLight = theme.ambientColor;
    RenderSettings::skyTop = theme.mainSkyMaterial.skyTop;
    RenderSettings::skyBottom = theme.mainSkyMaterial.skyBottom;
    RenderSettings::fogStartDistance = theme.mainSkyMaterial.fogStartDistance;
    RenderSettings::fogEndDistance = theme.mainSkyMaterial.fogEndDistance;
    RenderSettings::fogColor = theme.fogColor;
    RenderSettings::fog = true;
}

void ThemeLook::Restore(TrackManager& track) {
    if (Entity* light = track.directionalLight.Get()) Destroy(light);
    // Emptied so that the next Apply makes the light of its own theme.
    track.directionalLight.Reset();
    if (Entity* light = track.defaultDirectionalLight.Get()) light->SetActive(true);
    RenderSettings::ambientLight = track.defaultAmbientColor;
}

}  // namespace qmx
