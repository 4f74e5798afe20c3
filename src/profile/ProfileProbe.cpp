// Publishes the saved profile (save.bin in the data folder, read as `qmx profile show` reads
// it) as the "profile" probe: the browser test checks it survives a reload. Empty when there
// is no readable file yet.
#include "platform/core/Application.h"
#include "platform/core/Probes.h"
#include "platform/host/AppHooks.h"
#include "profile/ProfileCommand.h"

namespace qmx {
namespace {

const AppHooks::Registrar s_Registrar([] {
    Probes::Set("profile", [] {
        Json profile;
        std::string error;
        if (!ReadProfileJson(Application::persistentDataPath + "/save.bin", profile, error))
            return std::string();
        return profile.dump(-1, ' ', false, Json::error_handler_t::replace);
    });
});

}  // namespace
}  // namespace qmx
