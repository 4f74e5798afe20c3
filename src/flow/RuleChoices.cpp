#include "flow/RuleChoices.h"

namespace qmx {

namespace {
constexpr float k_LimitedRunMetres = 500.0f;
}

const std::vector<RuleChoice>& RuleChoices() {
    static const std::vector<RuleChoice> s_Choices = {
        {"Normal", "Three lives, results and best runs.",
         [] { return std::make_shared<Modifier>(); }},
        {"Seed of the week", "This week's track for everyone. Not credited.",
         [] { return std::shared_ptr<Modifier>(std::make_shared<SeededRun>()); }},
        {"Single life", "One heart only. Not credited.",
         [] { return std::shared_ptr<Modifier>(std::make_shared<SingleLifeRun>()); }},
        {"500 m", "The run ends at 500 m. Not credited.",
         [] {
             return std::shared_ptr<Modifier>(
                 std::make_shared<LimitedLengthRun>(k_LimitedRunMetres));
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
