#pragma once
// Ranked runs waiting to reach the world board: one file a run in "outbox/" of the data folder,
// written atomically (a run is there whole or not at all, a kill mid-write leaves no half file
// that counts), oldest first by name. A run leaves only when the board has answered for it.
//
// File: the line "qmx-outbox 1", "device=KEY", "name=NAME" (percent-encoded), an empty line,
// then the replay's bytes. A file that does not read as one is set aside as NAME.bad (never
// sent, never deleted).
#include <cstdint>
#include <string>
#include <vector>

namespace qmx {

struct OutboxEntry {
    std::string path;
    std::string device;
    std::string name;  // as typed (decoded)
    std::vector<uint8_t> replay;
};

class Outbox {
public:
    static constexpr const char* k_Folder = "outbox";
    static constexpr size_t k_MaxReplayBytes = 64 * 1024;  // the board takes no more

    explicit Outbox(std::string dataDir);

    // Writes a new entry; its path, or empty with `error` set.
    std::string Add(const std::string& device, const std::string& name,
                    const std::vector<uint8_t>& replay, std::string& error);
    // The waiting entries' paths, oldest first.
    std::vector<std::string> List() const;
    size_t Count() const { return List().size(); }
    // False (and the file set aside) when it is not an entry.
    bool Read(const std::string& path, OutboxEntry& out) const;
    void Remove(const std::string& path) const;
    const std::string& folder() const { return m_Folder; }

private:
    std::string m_Folder;
};

}  // namespace qmx
