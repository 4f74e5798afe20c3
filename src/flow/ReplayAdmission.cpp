#include "flow/ReplayAdmission.h"

#include <algorithm>

#include "character/Character.h"
#include "character/CharacterDatabase.h"
#include "flow/RuleChoices.h"
#include "profile/ConsumableType.h"
#include "track/ConsumableDatabase.h"
#include "track/ThemeData.h"
#include "track/ThemeDatabase.h"
#include "track/TrackManager.h"

namespace qmx {
namespace {

// The segment a track drew last is carried to the next run, whose theme may be another: any
// theme's zone may have drawn it.
int MostSegmentsInAZone() {
    size_t most = 0;
    for (const ThemeDatabase::Entry& e : ThemeDatabase::dictionnary())
        if (e.theme)
            for (const ThemeZone& zone : e.theme->zones)
                most = std::max(most, zone.templateList.size());
    return static_cast<int>(most);
}

}  // namespace

std::string ReplayRefusal(const Replay& r, const TrackManager& track) {
    const Character* character = CharacterDatabase::GetCharacter(r.character);
    if (!character) return "it names a character this game does not have";
    if (r.accessory < -1 || r.accessory >= static_cast<int>(character->accessories.size()))
        return "it names an accessory its character does not have";
    if (!ThemeDatabase::GetThemeData(r.theme)) return "it names a theme this game does not have";
    const auto& rules = RuleChoices();
    if (std::none_of(rules.begin(), rules.end(),
                     [&r](const RuleChoice& c) { return c.label == r.rule; }))
        return "it names a run rule this game does not have";
    if (r.powerup != -1 &&
        (r.powerup <= 0 || r.powerup >= static_cast<int>(ConsumableType::MAX_COUNT) ||
         !ConsumableDatabase::GetConsumbale(static_cast<ConsumableType>(r.powerup))))
        return "it names a power-up this game does not have";
    if (r.previousSegment < -1 || r.previousSegment >= MostSegmentsInAZone())
        return "the segment it says the track drew last is none a theme has";
    // The speed passes the top by less than one step's gain before it is set back.
    if (!(r.carriedSpeed >= 0.0f) ||
        !(r.carriedSpeed <= track.maxSpeed + TrackManager::k_Acceleration))
        return "the speed it says the track kept is none a track reaches";
    return "";
}

}  // namespace qmx
