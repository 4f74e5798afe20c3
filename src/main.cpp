// Qmx Run: parses the command line and runs the app. Components register themselves.
#include <cstdio>
#include <string>

#include "platform/app/App.h"
#include "platform/host/AppOptions.h"
#include "profile/ProfileCommand.h"

// Chooses from the first argument between the profile command, the usage text and the app, which
// starts only once its options have parsed.
int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "profile")
        return qmx::RunProfileCommand(argc, argv, 2);
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(qmx::AppUsage(), stdout);
        return 0;
    }
    qmx::AppOptions options;
    std::string error;
    if (!qmx::ParseAppOptions(argc, argv, 1, options, error)) {
        std::fprintf(stderr, "qmx: %s\n%s", error.c_str(), qmx::AppUsage());
        return 2;
    }
    // Defaults fill only what the options left empty, so a folder given by the player wins.
    if (options.dataDir.empty()) options.dataDir = qmx::DefaultDataDir();
    if (options.contentDir.empty()) options.contentDir = qmx::DefaultContentDir(argv[0]);
    return qmx::App::Run(options);
}
