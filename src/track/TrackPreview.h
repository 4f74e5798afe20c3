#pragma once
// A developer's view of the track: loads the catalogs, then starts a run of the named theme
// and character without the menus (the "Qmx_TrackPreview" scene uses it to look at themes).
// It never touches the profile's choices.
#include <string>

#include "platform/data/ComponentMacro.h"
#include "track/TrackManager.h"

namespace qmx {

class TrackPreview : public Component {
    QMX_COMPONENT(TrackPreview)
    Ref<TrackManager> track;
    std::string theme = "Day";
    std::string character = "Redmond";

    static void DeclareSettings(Settings<TrackPreview>& s);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine Run();
};

}  // namespace qmx
