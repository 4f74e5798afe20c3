// libFuzzer target for the profile reader, from memory only (no file, no data folder).
// Any input must decode without a crash or an out-of-bounds read; whatever decodes must write
// back to a file that decodes to the same profile and writes the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "profile/PlayerData.h"
#include "profile/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qmx::PlayerData first;
    qmx::SaveDecodeResult result = qmx::DecodeSave(data, size, first);
    if (!result.ok()) return 0;
    // What the mission panel shows must be defined for any stored target.
    for (const auto& m : first.missions) (void)m->GetMissionDesc();
    std::vector<uint8_t> written = qmx::EncodeSave(first);
    qmx::PlayerData second;
    qmx::SaveDecodeResult again = qmx::DecodeSave(written.data(), written.size(), second);
    if (!again.ok() || again.version != qmx::PlayerData::s_Version) std::abort();
    if (qmx::EncodeSave(second) != written) std::abort();
    return 0;
}
