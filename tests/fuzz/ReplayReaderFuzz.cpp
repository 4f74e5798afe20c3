// libFuzzer target for the replay reader, from memory only. Any input must be refused or read
// without a crash or an out-of-bounds read; whatever is read must write back to bytes that
// read again to the same run (the same header, result and inputs).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/ReplayCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qmx::Replay first;
    std::string why;
    if (!qmx::ReplayCodec::Decode(data, size, first, why)) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::vector<uint8_t> written = qmx::ReplayCodec::Encode(first);
    qmx::Replay second;
    if (!qmx::ReplayCodec::Decode(written, second, why)) std::abort();
    if (second.events != first.events || !(second.result == first.result) ||
        second.seed != first.seed || second.character != first.character ||
        second.theme != first.theme || second.rule != first.rule ||
        second.ghost.size() != first.ghost.size())
        std::abort();
    return 0;
}
