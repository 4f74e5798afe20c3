#include "platform/data/Json.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace qmx {

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        if (error) {
            // Turn the byte offset into a line and column a person can find.
            size_t offset = e.byte > 0 ? e.byte - 1 : 0;
            int line = 1, column = 1;
            for (size_t i = 0; i < offset && i < text.size(); ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            std::string what = e.what();
            size_t colon = what.find(": ");
            *error = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": " + (colon != std::string::npos ? what.substr(colon + 2) : what);
        }
        return std::nullopt;
    }
}

bool ReadTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::optional<Json> LoadJsonFile(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        Log::Error(path + ": cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto j = ParseJson(text, &error);
    if (!j) Log::Error(path + ": " + error);
    return j;
}

}  // namespace qmx
