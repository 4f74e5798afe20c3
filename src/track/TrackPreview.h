#pragma once
// A developer's view of the track: loads the catalogs, then starts a run of the named theme
// and character without the menus (the "Qmx_TrackPreview" scene uses it to look at themes).
// It never touches the profile's choices.
#include <string>

#include "platform/data/ComponentType.h"
#include "track/TrackManager.h"

namespace qmx {

class TrackPreview : public Component {
    QMX_COMPONENT(TrackPreview)
    Ref<TrackManager> track;
    std::string theme = "Day";
    std::string character = "Redmond";

    static void DeclareSettings(Settings<TrackPreview>& s) {
        s.Field("track", &TrackPreview::track)
            .Field("theme", &TrackPreview::theme)
            .Field("character", &TrackPreview::character);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine Run();
};

}  // namespace qmx
