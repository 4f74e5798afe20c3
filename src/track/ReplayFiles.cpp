/*
 * Stores finished runs as files in the replay folder and finds them again by seed or by score.
 * SaveFinished is the main way in: it writes the last run, compares the run with the best kept for
 * its seed and, after writing a new best, prunes the folder. Every save goes through Write and
 * every load through Read, so the codec and the error wording sit in one place. The lookups by
 * score and the pruning share ForEachBest, which decodes each best file anew; only the content
 * hash is remembered between calls.
 */
#include "track/ReplayFiles.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "profile/ProfileFiles.h"
#include "run/ReplayCodec.h"
#include "run/SeedCode.h"

namespace qmx {

std::string ReplayFiles::Folder() {
    return Application::persistentDataPath + "/replays";
}

std::string ReplayFiles::LastPath() {
    return Folder() + "/last.qrp";
}

std::string ReplayFiles::BestPath(int32_t seed) {
    // Named as the first builds spelled the seed: the best runs kept then are still found.
    std::string code = SeedCode::OlderFromSeed(seed);
    if (code.empty()) return "";
    std::string path = Folder();
    path.append("/best-").append(code).append(".qrp");
    return path;
}

uint64_t ReplayFiles::ContentHash() {
    static std::string s_For;
    static uint64_t s_Hash = 0;
    const std::string root = Application::contentPath;
    // The hash is kept for as long as the content path stays the same; another path has it taken
    // again.
    if (s_For == root && s_Hash != 0) return s_Hash;
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"templates", "scenes"}) {
        fs::path dir = fs::path(root) / sub;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory iteration has no promised order, and the hash depends on order, so without the
    // sort equal content could give different values.
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const fs::path& f : files) {
        // The path is taken relative to the root with forward slashes, so the install place does
        // not alter the hash, while renaming a file does. A file that cannot be read still adds
        // its name.
        std::string rel = fs::relative(f, root, ec).generic_string();
        add(reinterpret_cast<const uint8_t*>(rel.data()), rel.size());
        std::vector<uint8_t> bytes;
        std::string error;
        if (ReadWholeFile(f.string(), bytes, error)) add(bytes.data(), bytes.size());
    }
    s_For = root;
    s_Hash = h;
    return h;
}

bool ReplayFiles::Write(const std::string& path, const Replay& replay, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        error = "cannot make the folder for " + path + ": " + ec.message();
        return false;
    }
    // The hook runs only after a successful write; a failed one leaves its reason in `error`.
    if (!WriteFileAtomically(path, ReplayCodec::Encode(replay), error)) return false;
    if (Application::onDataWritten) Application::onDataWritten();
    return true;
}

bool ReplayFiles::Read(const std::string& path, Replay& out, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, why) || !ReplayCodec::Decode(bytes, out, why)) {
        error = path;
        error.append(": ").append(why);
        return false;
    }
    return true;
}

void ReplayFiles::SaveFinished(const Replay& replay) {
    std::string error;
    if (!Write(LastPath(), replay, error)) Log::Warning("The replay was not kept: " + error);
    const std::string best = BestPath(replay.seed);
    if (best.empty()) return;
    Replay kept;
    std::string why;
    std::error_code ec;
    // A tie keeps the older run: with 500 kept, a new 500 changes nothing and 501 replaces it. A
    // best file that cannot be read fails this test and is overwritten.
    if (std::filesystem::exists(best, ec) && Read(best, kept, why) &&
        kept.result.score >= replay.result.score)
        return;
    if (!Write(best, replay, error)) {
        Log::Warning("The best replay was not kept: " + error);
        return;
    }
    // Only a written best can add to the best files, so the earlier returns need no pruning.
    Prune();
}

namespace {
// Each kept best run's file in the replay folder, with the replay read from it (`read` false for
// a file that is not a whole replay). `visit` returns false to stop.
template <typename Visit>
void ForEachBest(const std::string& folder, Visit visit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("best-", 0) != 0 || it->path().extension() != ".qrp") continue;
        // Made afresh for each file, so a visitor may move the replay out.
        Replay r;
        std::string why;
        const bool read = ReplayFiles::Read(it->path().string(), r, why);
        if (!visit(it->path(), read, r)) return;
    }
}
}  // namespace

// Every run has a seed, so the best runs of the plain runs pile up: only the highest scores
// are kept (as many as the boards can show and more).
void ReplayFiles::Prune() {
    namespace fs = std::filesystem;
    std::vector<std::pair<int32_t, fs::path>> kept;
    ForEachBest(Folder(), [&](const fs::path& path, bool read, const Replay& r) {
        // An unreadable file ranks below the real scores and goes first: of 43 files with two
        // unreadable, those two and the lowest score are removed.
        kept.emplace_back(read ? r.result.score : INT32_MIN, path);
        return true;
    });
    if (kept.size() <= k_MaxBest) return;
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::error_code ec;
    // Removal waits until the folder walk is over; a file that cannot be removed is passed over.
    for (size_t i = k_MaxBest; i < kept.size(); ++i) fs::remove(kept[i].second, ec);
}

bool ReplayFiles::FindBestScoring(int32_t score, Replay& out) {
    bool found = false;
    ForEachBest(Folder(), [&](const std::filesystem::path&, bool read, Replay& r) {
        if (!read || r.result.score != score || r.rule != "Normal") return true;
        out = std::move(r);
        found = true;
        return false;
    });
    return found;
}

std::map<int32_t, std::string> ReplayFiles::PlainBestByScore() {
    std::map<int32_t, std::string> out;
    ForEachBest(Folder(), [&](const std::filesystem::path& path, bool read, const Replay& r) {
        // emplace keeps the first file met for a score, so of two runs with equal scores only one
        // is listed.
        if (read && r.rule == "Normal") out.emplace(r.result.score, path.string());
        return true;
    });
    return out;
}

bool ReplayFiles::ReadBest(int32_t seed, Replay& out) {
    const std::string path = BestPath(seed);
    std::error_code ec;
    // Having no best run is normal and stays silent; only a file that is there but fails to read
    // is logged.
    if (path.empty() || !std::filesystem::exists(path, ec)) return false;
    std::string error;
    if (Read(path, out, error)) return true;
    Log::Warning("A kept replay cannot be used: " + error);
    return false;
}

}  // namespace qmx
