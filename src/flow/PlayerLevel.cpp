#include "flow/PlayerLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace qmx {

QMX_REGISTER_COMPONENT(PlayerLevel)

std::string PlayerLevel::LevelLine(int32_t rank) {
    return "Level " + std::to_string(static_cast<int64_t>(std::max(rank, 0)) + 1);
}

std::string PlayerLevel::NextLine(int32_t rank) {
    if (rank == std::numeric_limits<int32_t>::max()) return "Top level";
    const double metres = static_cast<double>(TrackManager::k_RankDistance) *
                          (static_cast<double>(std::max(rank, 0)) + 1.0);
    return "Next: a " + std::to_string(static_cast<int64_t>(std::ceil(metres))) + " m run";
}

void PlayerLevel::OnEnable() {
    m_Shown = -1;
    Show();
}

// The rank rises during a run and on another screen: a cheap comparison per frame, new text
// only when it changed.
void PlayerLevel::Update() {
    Show();
}

void PlayerLevel::Show() {
    if (!PlayerData::exists()) return;
    const int32_t rank = PlayerData::Get().rank;
    if (rank == m_Shown) return;
    m_Shown = rank;
    if (Text* t = levelText.Get()) t->text = LevelLine(rank);
    if (Text* t = nextText.Get()) t->text = NextLine(rank);
}

}  // namespace qmx
