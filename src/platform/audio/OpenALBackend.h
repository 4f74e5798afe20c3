#pragma once
// Sound through OpenAL (OpenAL Soft on the desktop, the browser's Web Audio through
// Emscripten's OpenAL). A fixed pool of sources serves the voices; each clip becomes one
// buffer, made on its first play.
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace qmx {

class OpenALBackend;

// Opens the default device; nullptr with `error` when there is none.
std::unique_ptr<AudioBackend> OpenOpenAL(std::string& error);

}  // namespace qmx
