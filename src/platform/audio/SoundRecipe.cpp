/*
 * Turns a JSON recipe into mono 16-bit samples in two stages. First each voice and each sounding
 * note of a track becomes a Tone in one shared list, while `end` follows the latest finish. Then
 * the tones are rendered one after another into a float buffer, which is scaled, clamped and
 * converted last. The clip is written only in that final step, so a rejected recipe leaves it
 * untouched and fills `error` instead.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <vector>

namespace qmx {
namespace {

constexpr double k_Pi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times are in seconds and pitches in hertz. The initial values double as the defaults of a voice;
// ParseTrack sets its own attack and volume.
struct Tone {
    Wave wave = Wave::Square;
    double from = 440, to = 440;
    double start = 0, length = 0.1;
    double attack = 0.005, release = 0.05;
    double volume = 0.5;
    double duty = 0.5;
};

bool ParseWave(const Json& j, Wave& w, std::string& error) {
    std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s == "sine")
        w = Wave::Sine;
    else if (s == "square")
        w = Wave::Square;
    else if (s == "triangle")
        w = Wave::Triangle;
    else if (s == "saw")
        w = Wave::Saw;
    else if (s == "noise")
        w = Wave::Noise;
    else {
        error = "unknown wave '" + s + "'";
        return false;
    }
    return true;
}

// Sounds are short: a value past these is a fault of the file, not a longer sound.
constexpr double k_MaxSeconds = 120;
constexpr size_t k_MaxTones = 10000;

std::string Show(double v) {
    std::ostringstream out;
    out << std::setprecision(10) << v;
    return out.str();
}

// The number at key (fallback when absent) if it lies in [lo, hi]; otherwise false, with an
// error naming the key. Nothing out of range ever reaches a conversion to an integer.
bool Num(const Json& j, const char* key, double fallback, double lo, double hi, double& out,
         std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        out = fallback;
        return true;
    }
    // A value that is not a number becomes NaN, which fails both comparisons, so the negated test
    // rejects it along with values out of range.
    double v = it->is_number() ? it->get<double>() : std::nan("");
    if (!(v >= lo && v <= hi)) {
        error = "'" + std::string(key) + "' must be a number from " + Show(lo) + " to " + Show(hi) +
                ", found " + it->dump();
        return false;
    }
    out = v;
    return true;
}

// The shape settings a voice or a track may give, each with its bounds.
bool ReadShape(const Json& j, Tone& t, std::string& error) {
    // Each field is passed as its own fallback, so an absent key keeps what the caller put there.
    // The chain stops at the first bad key, and `error` names that one.
    return Num(j, "attack", t.attack, 0, k_MaxSeconds, t.attack, error) &&
           Num(j, "release", t.release, 0, k_MaxSeconds, t.release, error) &&
           Num(j, "volume", t.volume, 0, 4, t.volume, error) &&
           Num(j, "duty", t.duty, 0, 1, t.duty, error);
}

// Semitone of a note name relative to A4 = 440 Hz, or false.
bool NoteFrequency(const std::string& n, int octaveShift, double& hz) {
    static const int k_Steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (n.empty()) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semis = k_Steps[letter - 'A'];
    size_t i = 1;
    if (i < n.size() && n[i] == '#')
        ++semis, ++i;
    else if (i < n.size() && n[i] == 'b')
        --semis, ++i;
    if (i >= n.size()) return false;
    char* end = nullptr;
    long octave = std::strtol(n.c_str() + i, &end, 10);
    // The octave is bounded while still a long, so the arithmetic below fits an int. Trailing
    // text, as in "C4x", leaves `end` short of the terminator and is refused.
    if (*end != '\0' || octave < -10 || octave > 20) return false;
    // Notes are numbered in semitones with A4 at 69. C4 gives (4 + 0 + 1) * 12 + 0 = 60, nine
    // semitones below A4, or about 261.63 Hz. A step outside 0..11 carries into the neighbouring
    // octave: Cb4 is 59, the same as B3.
    int midi = static_cast<int>((octave + octaveShift + 1) * 12 + semis);
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Walks the notes with `at` as the running time. Tones are appended to the list the voices use, so
// k_MaxTones limits both together.
bool ParseTrack(const Json& t, std::vector<Tone>& tones, double& end, std::string& error) {
    Tone base;
    if (t.contains("wave") && !ParseWave(t["wave"], base.wave, error)) return false;
    base.attack = 0.01;
    base.volume = 0.3;
    double bpm = 120, octave = 0, at = 0;
    if (!ReadShape(t, base, error) || !Num(t, "bpm", 120, 1, 10000, bpm, error) ||
        !Num(t, "octave", 0, -8, 8, octave, error) ||
        !Num(t, "start", 0, 0, k_MaxSeconds, at, error))
        return false;
    double beat = 60.0 / bpm;
    int octaveShift = static_cast<int>(octave);
    std::istringstream in(t.value("notes", std::string()));
    std::string tok;
    while (in >> tok) {
        double beats = 1.0;
        size_t mark = tok.find_first_of("*/");
        if (mark != std::string::npos) {
            double n = std::atof(tok.c_str() + mark + 1);
            if (n <= 0) {
                error = "bad note length '" + tok + "'";
                return false;
            }
            // At 120 bpm a beat is 0.5 s, so "C5*2" lasts 1 s and "G4/2" 0.25 s.
            beats = tok[mark] == '*' ? n : 1.0 / n;
            tok = tok.substr(0, mark);
        }
        double len = beats * beat;
        // Written as a negation so that a NaN or infinite length, which atof can read from text,
        // fails as well.
        if (!(at + len <= k_MaxSeconds) || tones.size() >= k_MaxTones) {
            error = "'notes' run past " + Show(k_MaxSeconds) + " seconds or " +
                    std::to_string(k_MaxTones) + " notes";
            return false;
        }
        if (tok != ".") {
            Tone tone = base;
            if (!NoteFrequency(tok, octaveShift, tone.from)) {
                error = "bad note '" + tok + "'";
                return false;
            }
            tone.to = tone.from;
            tone.start = at;
            tone.length = len;
            tones.push_back(tone);
        }
        // A rest adds no tone but still moves the time on, so a rest at the end lengthens the
        // sound through `end`.
        at += len;
    }
    end = std::max(end, at);
    return true;
}

}  // namespace

bool SynthesiseRecipe(const Json& r, AudioClip& out, std::string& error) {
    if (!r.is_object()) {
        error = "a sound recipe is a JSON object";
        return false;
    }
    double rateValue = 22050;
    if (!Num(r, "rate", 22050, 4000, 96000, rateValue, error)) return false;
    const int rate = static_cast<int>(rateValue);
    std::vector<Tone> tones;
    double end = 0;
    if (auto it = r.find("voices"); it != r.end()) {
        if (!it->is_array()) {
            error = "voices must be a list";
            return false;
        }
        for (const Json& v : *it) {
            Tone t;
            if (v.contains("wave") && !ParseWave(v["wave"], t.wave, error)) return false;
            if (auto f = v.find("freq"); f != v.end()) {
                auto hz = [](const Json& n) {
                    return n.is_number() && n.get<double>() >= 0 && n.get<double>() <= 100000;
                };
                if (hz(*f))
                    t.from = t.to = f->get<double>();
                else if (f->is_array() && f->size() == 2 && hz((*f)[0]) && hz((*f)[1])) {
                    t.from = (*f)[0].get<double>();
                    t.to = (*f)[1].get<double>();
                } else {
                    error = "'freq' must be a number or [from, to], each from 0 to 100000";
                    return false;
                }
            }
            if (!Num(v, "start", 0, 0, k_MaxSeconds, t.start, error) ||
                !Num(v, "length", 0.1, 0, k_MaxSeconds, t.length, error) || !ReadShape(v, t, error))
                return false;
            if (t.length <= 0) {
                error = "a voice needs a positive length";
                return false;
            }
            if (tones.size() >= k_MaxTones) {
                error = "'voices' hold more than " + std::to_string(k_MaxTones) + " tones";
                return false;
            }
            tones.push_back(t);
            end = std::max(end, t.start + t.length);
        }
    }
    if (auto it = r.find("tracks"); it != r.end()) {
        if (!it->is_array()) {
            error = "tracks must be a list";
            return false;
        }
        for (const Json& t : *it)
            if (!ParseTrack(t, tones, end, error)) return false;
    }
    double length = end, gain = 0.8, seed = 1;
    if (!Num(r, "length", end, 0, k_MaxSeconds, length, error) ||
        !Num(r, "volume", 0.8, 0, 4, gain, error) ||
        !Num(r, "seed", 1, 0, 4294967295.0, seed, error))
        return false;
    // Needed although `length` was read with bounds: Num does not check its fallback, and `end` is
    // 0 without tones or may pass the limit, as with a voice starting at 100 and lasting 50.
    if (!(length > 0 && length <= k_MaxSeconds)) {
        error = "a sound must last between 0 and 120 seconds";
        return false;
    }
    size_t frames = static_cast<size_t>(std::lround(length * rate));
    std::vector<float> mix(frames, 0.0f);
    // One generator state runs through the tones in list order, so adding or moving a noise tone
    // can change the noise of those after it.
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    for (const Tone& t : tones) {
        size_t first = static_cast<size_t>(std::lround(t.start * rate));
        size_t count = static_cast<size_t>(std::lround(t.length * rate));
        double phase = 0;
        float held = 0;  // noise holds a value for a cycle of the frequency
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            double s = static_cast<double>(i) / rate;
            // Pitch moves linearly over the tone: 300 to 900 over 0.2 s is at 600 after 0.1 s.
            // Summing hz / rate into the phase keeps the wave continuous while the pitch changes,
            // and dropping the whole part keeps the phase within one cycle.
            double hz = t.from + (t.to - t.from) * (s / t.length);
            double before = phase;
            phase += hz / rate;
            phase -= std::floor(phase);
            double v = 0;
            switch (t.wave) {
                case Wave::Sine:
                    v = std::sin(2 * k_Pi * phase);
                    break;
                case Wave::Square:
                    v = phase < t.duty ? 1 : -1;
                    break;
                case Wave::Triangle:
                    v = 4 * std::abs(phase - 0.5) - 1;
                    break;
                case Wave::Saw:
                    v = 2 * phase - 1;
                    break;
                case Wave::Noise:
                    // The phase falls when a cycle wraps, so a new value is drawn about once a
                    // cycle: at 2205 Hz and rate 22050 each lasts about 10 samples. The first
                    // sample draws one too, since nothing is held yet.
                    if (phase < before || i == 0) {
                        noise = noise * 1664525u + 1013904223u;
                        held = static_cast<float>((noise >> 8) & 0xFFFF) / 32767.5f - 1.0f;
                    }
                    v = held;
                    break;
            }
            double env = 1;
            if (t.attack > 0 && s < t.attack) env = s / t.attack;
            double left = t.length - s;
            // Taking the smaller of the two ramps lets them overlap in a short tone, which then
            // peaks below full level: with length, attack and release all 0.1, the top is 0.5 at
            // the middle.
            if (t.release > 0 && left < t.release) env = std::min(env, left / t.release);
            mix[first + i] += static_cast<float>(v * env * t.volume);
        }
    }
    out.channels = 1;
    out.frequency = rate;
    out.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        // Overlapping tones simply add up, so the sum can pass 1 and must be clamped before the
        // conversion to 16 bits. A peak of 0.5 with gain 0.8 becomes 0.4, stored as 13107.
        double v = std::clamp(mix[i] * gain, -1.0, 1.0);
        out.samples[i] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return true;
}

// Adds the path to each failure message, since SynthesiseRecipe sees only the JSON and cannot name
// the file.
bool SynthesiseRecipeFile(const std::string& path, AudioClip& out, std::string& error) {
    std::string text;
    std::string unread;
    if (!ReadTextFile(path, text, &unread)) {
        error = "sound not found: " + path + " (it " + unread + ")";
        return false;
    }
    std::string why;
    std::optional<Json> j = ParseJson(text, &why);
    if (!j) {
        error = path + ": " + why;
        return false;
    }
    if (!SynthesiseRecipe(*j, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace qmx
