#pragma once
// GLSL ES 3.00 programs of the GL back end, and compiling them.
#include <GLES3/gl3.h>

namespace qmx::gl {

// World meshes and sprites: texture x colour, ambient + one directional light, emission,
// blinking flash, linear fog, and the world bend in view space.
extern const char* const k_WorldVertex;
extern const char* const k_WorldFragment;
// The sky gradient behind a camera that clears to sky.
extern const char* const k_SkyVertex;
extern const char* const k_SkyFragment;
// Screen-space overlay quads.
extern const char* const k_OverlayVertex;
extern const char* const k_OverlayFragment;
// The colour-curve screen effect.
extern const char* const k_PostVertex;
extern const char* const k_PostFragment;

// Links a program; 0 with the compiler's log written as an error.
GLuint BuildProgram(const char* name, const char* vertex, const char* fragment);

}  // namespace qmx::gl
