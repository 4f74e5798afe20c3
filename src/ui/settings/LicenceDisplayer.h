#pragma once
// The terms notice over the main menu, shown until the player accepts it once (the profile's
// `licenceAccepted`). "Refuse" quits with status 0, and the notice shows again next time; in
// the browser, where a tab cannot close itself, quitting leaves a plain closing page.
#include "platform/data/ComponentType.h"

namespace qmx {

class LicenceDisplayer : public Component {
    QMX_COMPONENT(LicenceDisplayer)
    static void DeclareSettings(Settings<LicenceDisplayer>&) {}

    void Accepted();
    void Refuse();
    void Close();

protected:
    void Start() override;
};

}  // namespace qmx
