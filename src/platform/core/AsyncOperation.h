#pragma once
// Progress of an engine operation that takes several frames (scene loads, asset loads).
#include <functional>
#include <memory>
#include <vector>

namespace qmx {

class AsyncOperation {
public:
    float progress = 0.0f;  // 0..1
    bool isDone = false;

    // Called once when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> callback);
    // Operation side: marks it done and runs the callbacks.
    void Complete();

private:
    std::vector<std::function<void()>> m_Completed;
};

}  // namespace qmx
