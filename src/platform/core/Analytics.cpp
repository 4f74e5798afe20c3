/*
 * Turns named events into JSON lines and appends them to one open file. CustomEvent formats the
 * line first and then hands it to Write, which drops it when no file is open. The file handle and
 * the write callback are shared by the whole process, and the callback stays set through Close and
 * a change of file.
 */
#include "platform/core/Analytics.h"

#include <cmath>
#include <cstdio>

#include "platform/core/FileAppend.h"
#include "platform/core/Log.h"

namespace qmx {
namespace {

std::FILE* g_File = nullptr;
void (*g_OnWrite)() = nullptr;

void AppendString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void AppendFloat(std::string& out, float f) {
    if (!std::isfinite(f)) {
        // JSON has no infinities: keep the kind readable as a float.
        out += f != f ? "0.0" : (f > 0 ? "3.4028235e38" : "-3.4028235e38");
        return;
    }
    char buf[32];
    // Nine significant digits are enough to read back the same float: 0.1f gives 0.100000001. A
    // whole value such as 2 prints as "2" and gets ".0" so that it is not taken for an integer;
    // 1e+10 already has its exponent.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    out += s;
}

}  // namespace

std::string Analytics::FormatLine(const std::string& name, const AnalyticsParams* params) {
    std::string line = "{\"event\": ";
    AppendString(line, name);
    if (params && !params->empty()) {
        line += ", \"params\": {";
        bool first = true;
        for (const auto& [key, value] : *params) {
            if (!first) line += ", ";
            first = false;
            AppendString(line, key);
            line += ": ";
            if (auto* i = std::get_if<int32_t>(&value))
                line += std::to_string(*i);
            else if (auto* f = std::get_if<float>(&value))
                AppendFloat(line, *f);
            else if (auto* b = std::get_if<bool>(&value))
                line += *b ? "true" : "false";
            else
                AppendString(line, std::get<std::string>(value));
        }
        line += "}";
    }
    line += "}\n";
    return line;
}

static void Write(const std::string& line) {
    if (!g_File) return;
    std::fwrite(line.data(), 1, line.size(), g_File);
    // Flushed before the callback runs, so that the line has left the stream's buffer by then.
    std::fflush(g_File);
    if (g_OnWrite) g_OnWrite();
}

void Analytics::CustomEvent(const std::string& name) {
    Write(FormatLine(name, nullptr));
}

void Analytics::CustomEvent(const std::string& name, const AnalyticsParams& params) {
    Write(FormatLine(name, &params));
}

void Analytics::SetFile(const std::string& path) {
    // The old file is closed before the new one is tried, so a path that fails to open leaves no
    // file and later events are dropped.
    Close();
    std::string why;
    g_File = OpenForAppend(path, &why);
    if (!g_File) Log::Warning("Analytics file cannot be opened: " + path + " (" + why + ")");
}

void Analytics::Close() {
    if (g_File) std::fclose(g_File);
    g_File = nullptr;
}

void Analytics::SetOnWrite(void (*callback)()) {
    g_OnWrite = callback;
}

}  // namespace qmx
