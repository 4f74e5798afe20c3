/*
 * Waits in a routine until both catalogs report loaded, then sets the static selection override
 * and begins the track; destroying the component clears the override.
 */
#include "track/TrackPreview.h"

#include "character/CharacterDatabase.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentType.h"
#include "track/AssetPackDatabaseHandler.h"
#include "track/RunProfile.h"
#include "track/ThemeDatabase.h"

namespace qmx {

QMX_REGISTER_COMPONENT(TrackPreview)

void TrackPreview::DeclareSettings(Settings<TrackPreview>& s) {
    s.Field("track", &TrackPreview::track)
        .Field("theme", &TrackPreview::theme)
        .Field("character", &TrackPreview::character);
}

void TrackPreview::Start() {
    AssetPackDatabaseHandler::Load();
    StartRoutine(Run());
}

void TrackPreview::OnDestroy() {
    // The override is static, so without this reset it would outlive the component.
    RunProfile::selectionOverride.reset();
}

Routine TrackPreview::Run() {
    co_await WaitUntil([] { return CharacterDatabase::loaded() && ThemeDatabase::loaded(); });
    if (!track) co_return;
    // Looked up only after the wait; an unknown name ends the routine with no override set and no
    // run begun.
    if (!ThemeDatabase::GetThemeData(theme)) {
        Log::Error("TrackPreview: no theme named '" + theme + "'");
        co_return;
    }
    // Set ahead of Begin so the selection is already in place when the run starts.
    RunProfile::selectionOverride = RunSelection{character, -1, theme};
    track->Begin();
}

}  // namespace qmx
