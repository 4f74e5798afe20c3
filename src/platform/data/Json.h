#pragma once
// JSON for content files: nlohmann::json, with // and /* */ comments allowed. Parsing never
// throws and never recurses without bound: text nested deeper than k_MaxJsonDepth, numbers
// out of range (1e999) and files that are not regular files are errors like any other.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qmx {

using Json = nlohmann::ordered_json;

// Far deeper than any content needs (the scenes reach 16), shallow enough that every
// recursive walk over a parsed value stays within the stack.
constexpr int k_MaxJsonDepth = 256;
// What is read of each kind of text file: far more than the game ships or writes, far less
// than would cost real memory. Content (the largest shipped file is about 120 KB):
constexpr size_t k_MaxContentFileBytes = 4u << 20;
// The player's settings.json (what the game writes is under 2 KB, unknown keys kept):
constexpr size_t k_MaxSettingsFileBytes = 256u << 10;
// (Input scripts have theirs beside their reader: k_MaxScriptBytes.)

// Parses text; on failure returns nullopt and sets error ("line L, column C: ...").
std::optional<Json> ParseJson(const std::string& text, std::string* error);
// Reads and parses a file; on failure logs "<path>: <error>" and returns nullopt.
std::optional<Json> LoadJsonFile(const std::string& path);
// Reads a regular file of at most maxBytes whole, without blocking on FIFOs or devices.
// False when it cannot; `why` (if given) then says why ("not a regular file", "larger than...").
bool ReadTextFile(const std::string& path, std::string& out, std::string* why = nullptr,
                  size_t maxBytes = k_MaxContentFileBytes);

}  // namespace qmx
