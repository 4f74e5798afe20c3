#pragma once
// A fingerprint of the run as it goes: every 30 frames of the track it folds in the run record,
// where each segment lies, where the runner is between the lanes and above the track, and the
// random generator's state. Two runs with the same seed and
// the same input have the same samples frame for frame; the first sample that differs says
// when they parted. The report shows the samples and the last value.
#include <cstdint>
#include <vector>

namespace qmx {

class TrackManager;

class RunHash {
public:
    static constexpr int k_FramesPerSample = 30;
    // Kept for the report: an hour of run at 30 frames a second.
    static constexpr size_t k_MaxSamples = 3600;

    void Reset();
    // One frame of the track; samples every k_FramesPerSample calls.
    void Frame(const TrackManager& track);
    uint64_t value() const { return m_Value; }
    const std::vector<uint64_t>& samples() const { return m_Samples; }

private:
    void Sample(const TrackManager& track);

    uint64_t m_Value = 0;
    int m_Frames = 0;
    std::vector<uint64_t> m_Samples;
};

}  // namespace qmx
