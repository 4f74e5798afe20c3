/*
 * Reads JSON text, with comments allowed, into a value or a message a person can act on. ParseJson
 * first scans the raw text for excessive nesting, then parses it while a callback watches for
 * repeated keys, and turns the library's exceptions into text. LoadJsonFile adds the file reading
 * and logs any failure under the path, so its callers only need to test for an empty result.
 */
#include "platform/data/Json.h"

#include <algorithm>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace qmx {
namespace {

std::string LineColumn(const std::string& text, size_t offset) {
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket that opens level k_MaxJsonDepth + 1, or npos. Strings and
// comments are skipped as the parser would; anything malformed is left for the parser to name.
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '"') {
            // Brackets inside a string do not nest. Stepping over the character after a backslash
            // keeps an escaped quote from ending the string early.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) return std::string::npos;
            // Leaves i on the closing slash, which the loop's increment then passes.
            i = end + 1;
        } else if (c == '{' || c == '[') {
            if (++depth > k_MaxJsonDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

std::optional<Json> ParseJson(const std::string& text, std::string* error) {
    if (size_t at = TooDeepAt(text); at != std::string::npos) {
        if (error)
            *error = LineColumn(text, at) + ": nested deeper than " +
                     std::to_string(k_MaxJsonDepth) + " levels";
        return std::nullopt;
    }
    // A key given twice in one object would silently lose one of its values: refused.
    std::vector<std::vector<std::string>> keysOfOpenObjects;
    // Holds the first repeated key. It is reported only after the parse, so a syntax error
    // anywhere in the text takes precedence.
    std::string duplicate;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keysOfOpenObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keysOfOpenObjects.empty()) keysOfOpenObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !keysOfOpenObjects.empty()) {
            // Only the innermost open object is compared: {"a": {"a": 1}} passes, {"a": 1, "a": 2}
            // does not.
            std::vector<std::string>& keys = keysOfOpenObjects.back();
            const std::string& key = parsed.get_ref<const std::string&>();
            if (duplicate.empty() && std::find(keys.begin(), keys.end(), key) != keys.end())
                duplicate = key;
            keys.push_back(key);
        }
        // Returning false would drop the value from the result.
        return true;
    };
    try {
        // The third argument makes the parser throw on bad input, which the handlers below rely
        // on.
        Json parsed = Json::parse(text, watch, true, /*ignore_comments=*/true);
        if (!duplicate.empty()) {
            if (error) *error = "the key \"" + duplicate + "\" is given twice in one object";
            return std::nullopt;
        }
        return parsed;
    } catch (const Json::parse_error& e) {
        if (error) {
            // Turn the byte offset into a line and column a person can find.
            std::string what = e.what();
            // The library's text opens with its own tag and position, up to the first ": "; that
            // part is cut because LineColumn supplies the position.
            size_t colon = what.find(": ");
            *error = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                     (colon != std::string::npos ? what.substr(colon + 2) : what);
        }
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Numbers out of range ("1e999") arrive as out_of_range, with no position.
        if (error) {
            std::string what = e.what();
            // Cuts the bracketed exception tag from the front of the message.
            size_t close = what.find("] ");
            *error = close != std::string::npos ? what.substr(close + 2) : what;
        }
        return std::nullopt;
    }
}

bool ReadTextFile(const std::string& path, std::string& out, std::string* why, size_t maxBytes) {
    return ReadRegularFile(path, out, maxBytes, why);
}

std::optional<Json> LoadJsonFile(const std::string& path) {
    std::string text, why;
    if (!ReadTextFile(path, text, &why)) {
        Log::Error(path + ": cannot be read (" + why + ")");
        return std::nullopt;
    }
    std::string error;
    auto j = ParseJson(text, &error);
    // ParseJson knows no file name, so the path is added here.
    if (!j) Log::Error(path + ": " + error);
    return j;
}

}  // namespace qmx
