/*
 * Sets the screen values that hold until something writes others: 1280 x 720, unscaled.
 */
#include "platform/core/Screen.h"

namespace qmx {
int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpiScale = 1.0f;
bool Screen::fullScreen = false;
Screen::Insets Screen::safeInsets;
}  // namespace qmx
