#pragma once
// "Delete data?" with "Yes" and "No". "Yes" replaces the profile by a new one (keeping high
// scores, the last name, the terms acceptance and the volumes), writes it and refreshes the
// loadout; "No" only closes. With a world board, "Yes" also asks the board to delete this
// device's runs, and the card says whether it could.
#include <string>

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

    static constexpr const char* k_Detail =
        "Fruit, premium, power-ups, characters, themes and missions are reset. High scores, "
        "your name and volumes stay.";

private:
    void SetLine(const std::string& line);
    void ShowAnswers(bool shown);
    Ref<LoadoutState> m_LoadoutState;
    bool m_LineChanged = false;
};

}  // namespace qmx
