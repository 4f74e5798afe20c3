#pragma once
// Requests per minute per key (a device or an address), as a token bucket: a burst of the
// whole minute's allowance, refilled evenly. Keys not seen for a while are dropped, so a flood
// of new keys does not grow it without end.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qmx::board {

class RateLimiter {
public:
    explicit RateLimiter(int perMinute) : m_PerMinute(perMinute) {}

    // 0 when the request may go ahead (and is counted); else the seconds to wait.
    int64_t Take(const std::string& key, int64_t nowMillis);

private:
    struct Bucket {
        double tokens;
        int64_t at;
    };
    static constexpr size_t k_MaxKeys = 100000;
    int m_PerMinute;  // 0: no limit
    std::mutex m_Mutex;
    std::unordered_map<std::string, Bucket> m_Buckets;
};

}  // namespace qmx::board
