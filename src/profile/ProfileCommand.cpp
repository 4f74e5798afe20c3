#include "profile/ProfileCommand.h"

#include <cstdio>

namespace qmx {

int RunProfileCommand(int argc, char** argv, int first) {
    std::fprintf(stderr, "qmx profile: not built yet\n");
    return 1;
}

}  // namespace qmx
