#pragma once
// "Delete data?" with "Yes" and "No". "Yes" replaces the profile by a new one (keeping high
// scores, the last name, the terms acceptance and the volumes), writes it and refreshes the
// loadout; "No" only closes.
#include "platform/core/Ref.h"
#include "platform/data/ComponentType.h"

namespace qmx {

class LoadoutState;

class DataDeleteConfirmation : public Component {
    QMX_COMPONENT(DataDeleteConfirmation)
    static void DeclareSettings(Settings<DataDeleteConfirmation>&) {}

    void Open(LoadoutState* owner);
    void Confirm();
    void Deny();
    void Close();

private:
    Ref<LoadoutState> m_LoadoutState;
};

}  // namespace qmx
