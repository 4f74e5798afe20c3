// The profile's one loading path: read once when the game starts, after the data folder is
// known and before the first scene. Screens reach it through PlayerData::Get. Quitting waits
// for the saves still being written.
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "profile/PlayerData.h"
#include "profile/PlayerOptions.h"
#include "profile/ProfileFiles.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Registrar([] {
    AppHooks::AddStartHook([](Engine&, const AppOptions&) {
        // Temporaries of saves killed part-way would otherwise pile up from start to start.
        const std::string& dir = Application::persistentDataPath;
        for (const char* name : {"save.bin", PlayerOptions::k_FileName}) {
            if (int n = RemoveStaleTemporaries(dir + "/" + name))
                Log::Info("Removed " + std::to_string(n) + " temporary file" + (n == 1 ? "" : "s") +
                          " left by an unfinished save of " + name);
        }
        PlayerData::Create();
    });
    AppHooks::AddStopHook([] { PlayerData::WaitForSaves(); });
});

}  // namespace
}  // namespace qmx
