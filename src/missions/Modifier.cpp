/*
 * Implements the rule variants by acting on the run session: start hooks set the seed, tick hooks
 * cut lives, and end hooks quit to the loadout and return false.
 */
#include "missions/Modifier.h"

#include <ctime>

namespace qmx {

void LimitedLengthRun::OnRunTick(RunSession& run) {
    if (run.record().distance >= distance) run.SetLives(0);
}

bool LimitedLengthRun::OnRunEnd(RunSession& run) {
    run.QuitToLoadout();
    return false;
}

namespace {
int32_t LocalDayOfYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday + 1;  // tm_yday counts from 0
}
}  // namespace

SeededRun::SeededRun() : SeededRun(LocalDayOfYear()) {}

void SeededRun::OnRunStart(RunSession& run) {
    // Zero is a real seed (days 1 to 6 divide to 0), so only negatives are skipped.
    if (m_Seed >= 0) run.SetTrackSeed(m_Seed);
}

bool SeededRun::OnRunEnd(RunSession& run) {
    run.QuitToLoadout();
    return false;
}

void SingleLifeRun::OnRunTick(RunSession& run) {
    if (run.record().lives > 1) run.SetLives(1);
}

bool SingleLifeRun::OnRunEnd(RunSession& run) {
    run.QuitToLoadout();
    return false;
}

}  // namespace qmx
