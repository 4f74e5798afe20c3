#pragma once
// sin(pi * t) from additions and multiplications only, so that it gives the same bits on every
// compiler and library: the C library's sine differs in its last bit between the desktop and
// the browser builds, and a run decided by it would not replay the same on both. Within 2e-7
// of the true value; exactly 0 at whole t and exactly odd about them (sin(pi * -t) is -that).
namespace qmx {

float SinPi(float t);

}  // namespace qmx
