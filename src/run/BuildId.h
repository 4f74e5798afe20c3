#pragma once
// The fingerprint of this build of the game (the commit it was built from, "dev" when built
// outside git), recorded in every replay: a run re-simulated by another build may not play
// out the same.
namespace qmx {

const char* BuildId();

}  // namespace qmx
