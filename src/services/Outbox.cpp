/*
 * Keeps each waiting run as one file and reads it back. Add joins the header and the replay in
 * memory, names the file after the current time and lets WriteWhole put it on disk; List gives the
 * paths that Read parses and Remove deletes. The folder is the only state, so each List scans it
 * afresh. A file that Read refuses is renamed to end in .bad, which takes it out of later lists.
 */
#include "services/Outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace qmx {

namespace fs = std::filesystem;

namespace {
constexpr const char* k_Magic = "qmx-outbox 1";
// List compares the last extension only, so names ending in ".run.tmp" or ".run.bad" do not count
// as entries.
constexpr const char* k_Suffix = ".run";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes percent-encoding: "%41" becomes 4 * 16 + 1 = 65, the letter A. A percent sign without two
// hex digits after it is kept as plain text.
std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow: in "a%4" the sign is at 1, and 1 + 2 is not below the
        // size 3, so it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Temporary file, fsync, rename: the entry is there whole or not at all.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string tmp = path + ".tmp";
    // The temporary file lies beside its target because rename is atomic only within one file
    // system. O_TRUNC clears a leftover of the same name, and O_NOFOLLOW refuses a symbolic link
    // there.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from done; a call interrupted by
    // a signal is repeated.
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The bytes must be on disk before the rename, or a power cut could leave the final name on
    // incomplete content.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + tmp + ": " + std::strerror(errno);
    // close stands first in the expression so that the descriptor is released even when writing
    // has failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
}  // namespace

Outbox::Outbox(std::string dataDir) : m_Folder(std::move(dataDir) + "/" + k_Folder) {}

std::string Outbox::Add(const std::string& device, const std::string& name,
                        const std::vector<uint8_t>& replay, std::string& error) {
    std::error_code ec;
    fs::create_directories(m_Folder, ec);
    if (ec) {
        error = "cannot make " + m_Folder + ": " + ec.message();
        return {};
    }
    // Names sort by when they were made; the counter keeps two in one microsecond apart.
    static unsigned s_Counter = 0;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    char stem[64];
    // Zero-padding to 20 digits makes text order equal number order; unpadded, "10" would sort
    // before "9". The process id separates two processes writing in the same microsecond.
    std::snprintf(stem, sizeof stem, "%020lld-%d-%u", static_cast<long long>(now),
                  static_cast<int>(::getpid()), ++s_Counter);
    const std::string path = m_Folder + "/" + stem + k_Suffix;
    std::string text(k_Magic);
    text += "\ndevice=";
    // The device goes in unencoded and so must hold no line break, which would end its value
    // early.
    text += device;
    text += "\nname=";
    text += HttpClient::PercentEncode(name);
    text += "\n\n";
    text.append(replay.begin(), replay.end());
    if (!WriteWhole(path, text, error)) return {};
    Application::NotifyDataWritten();  // the browser keeps its folder only once synced
    return path;
}

std::vector<std::string> Outbox::List() const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing folder sets ec, so the loop does not start and the list is empty.
    for (fs::directory_iterator it(m_Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == k_Suffix && it->is_regular_file(ec)) out.push_back(p.string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Outbox::Read(const std::string& path, OutboxEntry& out) const {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0);
        // The 1024 bytes over the replay limit leave room for the header. A larger file is not
        // loaded; text stays empty and the entry is refused below.
        if (size > 0 && static_cast<size_t>(size) <= k_MaxReplayBytes + 1024)
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first empty line ends the header, so the replay itself may contain the same two bytes.
    const size_t end = text.find("\n\n");
    bool ok = end != std::string::npos && text.rfind(std::string(k_Magic) + "\n", 0) == 0;
    OutboxEntry e;
    e.path = path;
    if (ok) {
        size_t pos = std::strlen(k_Magic) + 1;
        // The search for a line end cannot fail here, since the last header line ends at `end`
        // itself; pos then becomes end + 1 and the loop stops. Lines with other keys are ignored.
        while (pos < end) {
            size_t nl = text.find('\n', pos);
            std::string line = text.substr(pos, nl - pos);
            if (line.rfind("device=", 0) == 0) e.device = line.substr(7);
            if (line.rfind("name=", 0) == 0) e.name = Decode(line.substr(5));
            pos = nl + 1;
        }
        e.replay.assign(text.begin() + static_cast<std::ptrdiff_t>(end + 2), text.end());
        // An empty name is accepted; a missing device or replay is not.
        ok = !e.device.empty() && !e.replay.empty() && e.replay.size() <= k_MaxReplayBytes;
    }
    if (!ok) {
        std::error_code ec;
        fs::rename(path, path + ".bad", ec);
        Log::Warning("Outbox entry " + path + " is not a run to send: set aside as .bad");
        return false;
    }
    // Assigned only on success, so the caller's entry is unchanged after a failure.
    out = std::move(e);
    return true;
}

void Outbox::Remove(const std::string& path) const {
    std::error_code ec;
    fs::remove(path, ec);
    // A deletion needs the sync as much as a write does, or the browser could bring the entry back
    // after a reload.
    Application::NotifyDataWritten();
}

}  // namespace qmx
