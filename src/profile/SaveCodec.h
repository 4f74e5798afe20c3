#pragma once
// The whole "save.bin" layout, in memory: PlayerData <-> bytes. No files, no log, no engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

class PlayerData;

std::vector<uint8_t> EncodeSave(const PlayerData& data);

struct SaveDecodeResult {
    enum class Status { Ok, Truncated, BadMissionKind, BadCount, DuplicateConsumable };
    Status status = Status::Ok;
    int32_t version = 0;  // as stored in the file (0 when even that is missing)
    std::string reason;   // for the log when not Ok
    bool ok() const { return status == Status::Ok; }
};

// Reads every field the file's version has into `into`; fields the version lacks keep the
// values `into` already had. Versions above the writer's read as the writer's; bytes after the
// last field are ignored. When the result is not Ok, `into` holds a partial read and must be
// thrown away.
SaveDecodeResult DecodeSave(const uint8_t* bytes, size_t size, PlayerData& into);

}  // namespace qmx
