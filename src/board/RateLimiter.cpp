/*
 * Tops up the key's bucket for the time since its last request, then spends one token or works out
 * the wait for one.
 */
#include "board/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace qmx::board {

int64_t RateLimiter::Take(const std::string& key, int64_t now) {
    if (m_PerMinute <= 0) return 0;
    const double perMilli = m_PerMinute / 60000.0;
    std::lock_guard lock(m_Mutex);
    if (m_Buckets.size() >= k_MaxKeys) {
        // Full buckets carry nothing worth keeping: a key starts full anyway.
        std::erase_if(m_Buckets, [&](const auto& kv) {
            return kv.second.tokens + (now - kv.second.at) * perMilli >= m_PerMinute;
        });
        if (m_Buckets.size() >= k_MaxKeys) m_Buckets.clear();
    }
    auto [it, fresh] = m_Buckets.try_emplace(key, Bucket{static_cast<double>(m_PerMinute), now});
    Bucket& b = it->second;
    b.tokens =
        std::min<double>(m_PerMinute, b.tokens + std::max<int64_t>(0, now - b.at) * perMilli);
    b.at = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // At 30 a minute perMilli is 0.0005; with 0.25 of a token left, 0.75 / 0.0005 / 1000 is 1.5,
    // which rounds up to 2 seconds.
    return std::max<int64_t>(1,
                             static_cast<int64_t>(std::ceil((1.0 - b.tokens) / perMilli / 1000.0)));
}

}  // namespace qmx::board
