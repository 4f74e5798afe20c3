/*
 * Keeps callbacks in the order they were added until the operation completes.
 */
#include "platform/core/AsyncOperation.h"

namespace qmx {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (isDone) {
        callback();
        return;
    }
    m_Completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (isDone) return;
    progress = 1.0f;
    isDone = true;
    // The loop uses a local list and isDone is already set, so a callback that calls Complete
    // again changes nothing.
    auto callbacks = std::move(m_Completed);
    m_Completed.clear();
    for (auto& c : callbacks) c();
}

}  // namespace qmx
