/*
 * Writes each line with its level to stderr and, while a log file is open, to that file too.
 */
#include "board/BoardLog.h"

#include <cstdio>
#include <mutex>

namespace qmx::board {
namespace {

std::mutex s_Mutex;
FILE* s_File = nullptr;

void Write(const char* level, const std::string& line) {
    // One lock spans both writes, so the two outputs keep the same order.
    std::lock_guard lock(s_Mutex);
    std::fprintf(stderr, "[%s] %s\n", level, line.c_str());
    if (s_File) {
        std::fprintf(s_File, "[%s] %s\n", level, line.c_str());
        // Leaves no line in stdio's buffer if the process crashes.
        std::fflush(s_File);
    }
}

}  // namespace

void BoardLog::Open(const std::string& path) {
    std::lock_guard lock(s_Mutex);
    if (s_File) std::fclose(s_File);
    // Null on failure, and lines then go to stderr alone.
    s_File = std::fopen(path.c_str(), "a");
}

void BoardLog::Info(const std::string& line) {
    Write("info", line);
}
void BoardLog::Warning(const std::string& line) {
    Write("warning", line);
}
void BoardLog::Error(const std::string& line) {
    Write("error", line);
}

}  // namespace qmx::board
