// The profile's one loading path: read once when the game starts, after the data folder is
// known and before the first scene. Screens reach it through PlayerData::Get. Quitting waits
// for the saves still being written.
#include "platform/host/AppHooks.h"
#include "profile/PlayerData.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions&) { PlayerData::Create(); });
    AppHooks::AddStopHook([] { PlayerData::WaitForSaves(); });
});

}  // namespace
}  // namespace qmx
