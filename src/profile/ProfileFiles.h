#pragma once
// File handling of the profile: a bounded whole-file read, atomic replace, moving a bad file
// aside. Reads never block and never grow without bound (only a regular file of at most
// k_MaxProfileBytes is read); writes never follow a link planted where the temporary goes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

// Far above any real profile (a few kilobytes), far below what would hurt to hold in memory.
constexpr size_t k_MaxProfileBytes = 1u << 20;

// False with a reason when the path is not a regular file (a FIFO, a device, a folder), is
// larger than k_MaxProfileBytes, or cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes a new temporary file beside path (created exclusively under a unique name, so no
// existing file or link is ever written through), flushes it to the disk, renames it over
// path and syncs the folder, so that a reader sees either the old file or the new one, never
// a mix, and a power cut cannot undo the rename. On failure the old file is untouched and the
// temporary file is removed.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// Removes what killed writes left beside path: regular files in path's own folder named
// exactly "<name>.tmp.<pid>.<n>" whose process is gone and that are at least minAgeSeconds
// old (a live writer's file, even one of another process on the same folder, is kept: its
// process answers, and its file is seconds old at most). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path, int minAgeSeconds = 60);

// Renames path to path + ".bad" (or ".bad.1", ".bad.2"... when that is taken, so that no
// earlier bad file is ever overwritten). movedTo gets the new path.
bool MoveFileAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace qmx
