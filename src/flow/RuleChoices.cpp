#include "flow/RuleChoices.h"

#include "missions/RankedRun.h"
#include "run/SeedCode.h"

namespace qmx {

namespace {
constexpr float k_LimitedRunMetres = 500.0f;

// The week's track names its code, so that it can be passed on.
std::string WeekAbout() {
    std::string about("This week's track, ");
    about.append(SeedCode::FromSeed(SeededRun().seed())).append(", for everyone. Not credited.");
    return about;
}
}  // namespace

const std::vector<RuleChoice>& RuleChoices() {
    static const std::vector<RuleChoice> s_Choices = {
        {"Normal", "Three lives, results and best runs.",
         [] { return std::make_shared<Modifier>(); }},
        {"Seed of the week", WeekAbout(),
         [] { return std::shared_ptr<Modifier>(std::make_shared<SeededRun>()); }},
        {"Single life", "One heart only. Not credited.",
         [] { return std::shared_ptr<Modifier>(std::make_shared<SingleLifeRun>()); }},
        // Ranked on the world board; the loadout says the track once the board has given it.
        {k_DailyRule, "Today's track for everyone, ranked on the world board.",
         [] { return std::shared_ptr<Modifier>(std::make_shared<RankedRun>("daily")); }},
        {k_WeeklyRule, "This week's track for everyone, ranked on the world board.",
         [] { return std::shared_ptr<Modifier>(std::make_shared<RankedRun>("weekly")); }},
        {"500 m", "The run ends at 500 m. Not credited.",
         [] {
             return std::shared_ptr<Modifier>(
                 std::make_shared<LimitedLengthRun>(k_LimitedRunMetres));
         }},
        // Its seed is the code's, given by the loadout once one is typed; played from a
        // replay, the tape's seed stands.
        {k_EnterCodeRule, "Type a track's seven-letter code. Not credited.",
         [] {
             return std::shared_ptr<Modifier>(std::make_shared<SeededRun>(SeededRun::Exact{-1}));
         }},
    };
    return s_Choices;
}

std::shared_ptr<Modifier> RuleNamed(const std::string& label) {
    for (const RuleChoice& rule : RuleChoices())
        if (rule.label == label) return rule.make();
    return std::make_shared<Modifier>();
}

}  // namespace qmx
