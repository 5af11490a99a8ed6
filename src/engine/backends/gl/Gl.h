#pragma once
// The OpenGL entry points the renderer uses: WebGL 2 (OpenGL ES 3.0) in the browser, libepoxy on the desktop,
// where it must come before any other GL or SDL header.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
