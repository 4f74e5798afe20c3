#pragma once
// File handling of the profile: whole-file read, atomic replace, moving a bad file aside.
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

// False with a reason when the file cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes path + ".tmp" in the same folder, flushes it to the disk, then renames it over path,
// so that a reader sees either the old file or the new one, never a mix. On failure the old
// file is untouched and the temporary file is removed.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

// Renames path to path + ".bad" (or ".bad.1", ".bad.2"... when that is taken, so that no
// earlier bad file is ever overwritten). movedTo gets the new path.
bool MoveFileAside(const std::string& path, std::string& movedTo, std::string& error);

}  // namespace qmx
