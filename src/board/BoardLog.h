#pragma once
// The server's log: "[info]", "[warning]", "[error]" lines to stderr and to board.log in the data
// folder. Callers pass what they want said; none passes a device key, a ticket or the key.
#include <string>

namespace qmx::board {

struct BoardLog {
    static void Open(const std::string& path);  // appends; without it, stderr only
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
};

}  // namespace qmx::board
