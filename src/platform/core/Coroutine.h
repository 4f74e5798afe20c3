#pragma once
// The browser toolchain's libc++ only has the Coroutines TS header; hide the difference.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace qmx::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qmx::coro
#else
#include <experimental/coroutine>
namespace qmx::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qmx::coro
#endif
