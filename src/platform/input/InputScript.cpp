/*
 * Turns script text into a list of ScriptEvents; it only parses, and runs nothing.
 * ParseInputScript cuts the source into lines, refuses overlong ones and stray control bytes,
 * strips comments and skips what is then blank. ParseLine takes the time word, then the command
 * word, and checks the arguments for that command with the small readers above it. These report
 * failure by returning false, several with a reason in `why`, to which ParseInputScript adds the
 * line number. One bad line empties the whole result.
 */
#include "platform/input/InputScript.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qmx {
namespace {

// The casts to unsigned char matter here: std::isspace is undefined for negative values, which
// UTF-8 bytes are where char is signed. A string of nothing but spaces ends with a == b and gives
// an empty string.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Cuts the comment: a '#' outside double quotes.
std::string StripComment(const std::string& s) {
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Inside quotes a backslash takes the next character with it, so \" does not end the
        // quoted text and a '#' after it is still text. Outside quotes a backslash is an ordinary
        // character.
        if (quoted && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == '"')
            quoted = !quoted;
        else if (s[i] == '#' && !quoted)
            return s.substr(0, i);
    }
    return s;
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string Word(const std::string& s, std::string& rest) {
    size_t i = 0;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    // `rest` is written before the first word is cut from `s`, so the two must be different
    // strings.
    rest = Trim(s.substr(i));
    return s.substr(0, i);
}

// Splits on whitespace alone and knows nothing of quotes. Commands whose text may hold spaces
// (press, press?, text) read the raw argument string instead.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A finite decimal number: strtof alone would also take "inf", "nan" and hex floats.
bool Number(const std::string& s, float& out) {
    // The character filter still lets through shapes such as "-" or "1e"; the check that strtof
    // consumed the whole string refuses those, and isfinite refuses overflow such as "1e99".
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool Integer(const std::string& s, int& out) {
    // Nine digits at most keeps the value within a 32-bit int (999999999 < 2147483647), so atoi
    // cannot overflow. Signs are refused, so the result is zero or more.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::atoi(s.c_str());
    return true;
}

// "..." with \" and \\ escapes; nothing may follow the closing quote.
bool Quoted(const std::string& s, std::string& out, std::string& why) {
    if (s.size() < 2 || s[0] != '"') {
        why = "expected a text in double quotes";
        return false;
    }
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        // Whatever follows a backslash is taken literally, so \n gives the letter n. A backslash
        // as the last character is kept as text, and the loop then ends with no closing quote
        // found.
        if (c == '\\' && i + 1 < s.size()) {
            out.push_back(s[++i]);
            continue;
        }
        if (c == '"') {
            if (i + 1 != s.size()) {
                why = "unexpected text after the closing quote";
                return false;
            }
            return true;
        }
        out.push_back(c);
    }
    why = "missing closing quote";
    return false;
}

// A text that may stand in double quotes: unquoted in place.
bool Unquote(std::string& s, std::string& why) {
    if (s.size() < 2 || s.front() != '"') return true;
    // Quoted clears its output before it reads the input, so it needs a separate string here;
    // passing `s` for both would wipe the text.
    std::string unq;
    if (!Quoted(s, unq, why)) return false;
    s = unq;
    return true;
}

// "TEXT in ROW": splits after a quoted TEXT, else at the first " in ". False for an "in"
// with nothing after it.
bool SplitRow(const std::string& args, std::string& text, std::string& row) {
    // Position of the space before "in"; npos means there is no row part. For `Buy in "Fruit
    // magnet"` it is 3, which gives the text `Buy` and the row `"Fruit magnet"`, quotes included.
    // ParseLine unquotes both afterwards.
    size_t cut = std::string::npos;
    if (!args.empty() && args.front() == '"') {
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == '\\') {
                ++i;
            } else if (args[i] == '"') {
                if (args.compare(i + 1, 4, " in ") == 0 || args.compare(i + 1, 3, " in") == 0)
                    cut = i + 1;
                break;
            }
        }
    } else {
        cut = args.find(" in ");
        // The arguments arrive trimmed, so an "in" with no row after it has lost its trailing
        // space and the search for " in " misses it. Matching it at the end makes the row empty,
        // which is refused below.
        if (cut == std::string::npos && args.size() >= 3 &&
            args.compare(args.size() - 3, 3, " in") == 0)
            cut = args.size() - 3;
    }
    if (cut == std::string::npos) {
        // Text left after a closing quote stays in `text`, so that Unquote refuses it with its own
        // message.
        text = args;
        row.clear();
        return true;
    }
    text = args.substr(0, cut);
    size_t from = args.find_first_not_of(' ', cut + 3);
    row = from == std::string::npos ? std::string() : args.substr(from);
    return !row.empty();
}

// Fills `ev` as it goes, so after a false return it may be half written and must be dropped.
// Fields a command does not mention keep their ScriptEvent defaults, such as 200 pixels for a
// swipe or 30 seconds for a wait.
bool ParseLine(const std::string& line, ScriptEvent& ev, std::string& why) {
    std::string rest;
    std::string time = Word(line, rest);
    // The size check ensures there is a character to test and at least one digit after it: "+30"
    // gives a relative frame 30, while "@" alone is refused.
    if (time.size() < 2 || (time[0] != '@' && time[0] != '+') ||
        !Integer(time.substr(1), ev.frame)) {
        why = "expected a time @N or +N, found '" + time + "'";
        return false;
    }
    ev.relative = time[0] == '+';
    std::string args;
    std::string cmd = Word(rest, args);
    std::vector<std::string> w = Words(args);
    // Checks the argument count, bounds included, and sets `why` on failure. It runs before any
    // w[i] is read, which keeps those indexes in range.
    auto count = [&](size_t lo, size_t hi) {
        if (w.size() >= lo && w.size() <= hi) return true;
        why = "wrong number of arguments for '" + cmd + "'";
        return false;
    };
    if (cmd.empty()) {
        why = "missing command after the time";
        return false;
    }
    if (cmd == "tap") {
        ev.op = ScriptOp::Tap;
        if (!count(0, 2)) return false;
        if (w.size() == 1) {
            why = "tap takes no position or both X and Y";
            return false;
        }
        if (w.size() == 2) {
            if (!Number(w[0], ev.point.x) || !Number(w[1], ev.point.y)) {
                why = "tap position must be two numbers";
                return false;
            }
            ev.hasPoint = true;
        }
        return true;
    }
    if (cmd == "swipe") {
        ev.op = ScriptOp::Swipe;
        if (!count(1, 2)) return false;
        if (w[0] == "up")
            ev.direction = {0, 1};
        else if (w[0] == "down")
            ev.direction = {0, -1};
        else if (w[0] == "left")
            ev.direction = {-1, 0};
        else if (w[0] == "right")
            ev.direction = {1, 0};
        else {
            why = "swipe direction must be up, down, left or right, not '" + w[0] + "'";
            return false;
        }
        if (w.size() == 2 &&
            (!Number(w[1], ev.pixels) || ev.pixels <= 0.0f || ev.pixels > k_MaxSwipePixels)) {
            why = "swipe length must be a positive number of pixels, at most " +
                  std::to_string(static_cast<int>(k_MaxSwipePixels));
            return false;
        }
        return true;
    }
    if (cmd == "key" || cmd == "hold") {
        ev.op = cmd == "key" ? ScriptOp::Key : ScriptOp::Hold;
        if (!count(cmd == "key" ? 1 : 2, cmd == "key" ? 1 : 2)) return false;
        ev.key = KeyFromName(w[0]);
        if (ev.key == Key::None) {
            why = "unknown key '" + w[0] + "'";
            return false;
        }
        if (cmd == "hold" &&
            (!Integer(w[1], ev.frames) || ev.frames < 1 || ev.frames > k_MaxHoldFrames)) {
            why = "hold needs a number of frames from 1 to " + std::to_string(k_MaxHoldFrames);
            return false;
        }
        return true;
    }
    if (cmd == "press" || cmd == "press?") {
        ev.op = cmd == "press" ? ScriptOp::Press : ScriptOp::PressOptional;
        std::string row;
        if (!SplitRow(args, ev.text, row)) {
            why = cmd + " ... in needs the text of a row after \"in\"";
            return false;
        }
        // Unquoting must come after the split: the quotes are what tells an " in " inside the text
        // from the one before the row.
        if (!Unquote(ev.text, why) || !Unquote(row, why)) return false;
        ev.within = row;
        if (ev.text.empty()) {
            why = cmd + " needs the name or label of a control";
            return false;
        }
        return true;
    }
    if (cmd == "text") {
        ev.op = ScriptOp::Text;
        return Quoted(args, ev.text, why);
    }
    if (cmd == "set") {
        ev.op = ScriptOp::Set;
        if (!count(2, 2)) return false;
        ev.text = w[0];
        if (!Number(w[1], ev.value)) {
            why = "set needs a number, found '" + w[1] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "wait-state" || cmd == "wait-scene") {
        ev.op = cmd == "wait-state" ? ScriptOp::WaitState : ScriptOp::WaitScene;
        if (!count(1, 2)) return false;
        ev.text = w[0];
        if (w.size() == 2 &&
            (!Number(w[1], ev.seconds) || ev.seconds <= 0.0f || ev.seconds > k_MaxWaitSeconds)) {
            why = cmd + " seconds must be a positive number, at most " +
                  std::to_string(static_cast<int>(k_MaxWaitSeconds));
            return false;
        }
        return true;
    }
    // Waits on what another machine does (the world board) count real seconds: headless
    // frames run faster than the clock.
    if (cmd == "wait-probe" || cmd == "wait-file") {
        const bool probe = cmd == "wait-probe";
        ev.op = probe ? ScriptOp::WaitProbe : ScriptOp::WaitFile;
        // The number of required words is also the index of the optional seconds: w[2] for
        // wait-probe, w[1] for wait-file.
        const size_t words = probe ? 2 : 1;
        if (!count(words, words + 1)) return false;
        ev.text = w[0];
        if (probe) ev.within = w[1];
        if (w.size() == words + 1 && (!Number(w[words], ev.seconds) || ev.seconds <= 0.0f ||
                                      ev.seconds > k_MaxWaitSeconds)) {
            why = cmd + " seconds must be a positive number, at most " +
                  std::to_string(static_cast<int>(k_MaxWaitSeconds));
            return false;
        }
        return true;
    }
    if (cmd == "nav") {
        ev.op = ScriptOp::Nav;
        if (!count(1, 1)) return false;
        static constexpr struct {
            const char* word;
            Key key;
        } k_Nav[] = {{"up", Key::Up},       {"down", Key::Down}, {"left", Key::Left},
                     {"right", Key::Right}, {"ok", Key::Enter},  {"back", Key::Escape}};
        for (const auto& n : k_Nav)
            if (w[0] == n.word) ev.key = n.key;
        // `ev.key` is still the default None only if no table word matched.
        if (ev.key == Key::None) {
            why = "nav takes up, down, left, right, ok or back, not '" + w[0] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "quit") {
        ev.op = ScriptOp::Quit;
        return count(0, 0);
    }
    why = "unknown command '" + cmd + "'";
    return false;
}

}  // namespace

bool ParseInputScript(const std::string& source, std::vector<ScriptEvent>& out,
                      std::string& error) {
    out.clear();
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in an error matches the line in a text
        // editor.
        ++lineNo;
        auto refuse = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            out.clear();
            return false;
        };
        // Length and control bytes are checked on the raw line, so comments are held to the same
        // limits.
        if (raw.size() > k_MaxLineBytes)
            return refuse("longer than " + std::to_string(k_MaxLineBytes) + " characters");
        for (char c : raw)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r')
                return refuse("contains a control character (byte " +
                              std::to_string(static_cast<int>(static_cast<unsigned char>(c))) +
                              ")");
        std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        ScriptEvent ev;
        ev.line = lineNo;
        std::string why;
        if (!ParseLine(line, ev, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            out.clear();
            return false;
        }
        out.push_back(std::move(ev));
    }
    return true;
}

}  // namespace qmx
