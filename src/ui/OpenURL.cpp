#include "ui/OpenURL.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/AppHooks.h"
#include "platform/ui/UIEvent.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <vector>
extern char** environ;
#endif

namespace qmx {

QMX_REGISTER_COMPONENT(OpenURL)

const ComponentType& Wexlor::ButtonOpenURL::StaticType() {
    static const ComponentType s_Type = ComponentType::Make<ButtonOpenURL>("Wexlor.ButtonOpenURL");
    return s_Type;
}
static const ComponentRegistrar s_RegistrarButtonOpenURL(&Wexlor::ButtonOpenURL::StaticType());

void OpenURL::OpenURLOnClick() {
    Application::OpenURL(websiteAddress);
}
void Wexlor::ButtonOpenURL::OpenUrl() {
    Application::OpenURL(url);
}

bool OpenInSystemBrowser(const std::string& url) {
#ifdef __EMSCRIPTEN__
    (void)url;
    return false;
#else
    // Application::OpenURL has already refused anything but a plain http(s) address.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warning("Could not start xdg-open for " + url);
        return false;
    }
    // Never wait for the browser; reap earlier openers that have ended (no zombies pile up).
    static std::vector<pid_t> s_Children;
    s_Children.push_back(pid);
    std::erase_if(s_Children, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    return true;
#endif
}

namespace {
const AppHooks::Registrar s_Registrar([] {
    UIMethods::Register<OpenURL>("OpenURL.OpenURLOnClick",
                                 [](OpenURL& o, const UIValue&) { o.OpenURLOnClick(); });
    UIMethods::Register<Wexlor::ButtonOpenURL>(
        "Wexlor.ButtonOpenURL.OpenUrl",
        [](Wexlor::ButtonOpenURL& b, const UIValue&) { b.OpenUrl(); });
    AppHooks::AddStartHook([](Engine&, const AppOptions&) {
        if (Application::urlOpener) return;  // a platform's own opener (the browser build)
        if (Application::isHeadless) {
            // Tests and bots never start a browser: the request is only written down.
            Application::urlOpener = [](const std::string& url) {
                Log::Info("Open URL (headless, not opened): " + url);
                return true;
            };
        } else {
            Application::urlOpener = OpenInSystemBrowser;
        }
    });
});
}  // namespace

}  // namespace qmx
