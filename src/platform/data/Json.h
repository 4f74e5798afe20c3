#pragma once
// JSON for content files: nlohmann::json, with // and /* */ comments allowed.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qmx {

using Json = nlohmann::ordered_json;

// Parses text; on failure returns nullopt and sets error ("line L, column C: ...").
std::optional<Json> ParseJson(const std::string& text, std::string* error);
// Reads and parses a file; on failure logs "<path>: <error>" and returns nullopt.
std::optional<Json> LoadJsonFile(const std::string& path);
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace qmx
