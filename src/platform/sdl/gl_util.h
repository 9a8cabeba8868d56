#pragma once
// Small helpers over OpenGL ES 3.0: shader programs and a check for errors. Everything here needs a
// current context and runs on the main thread.

#include <GLES3/gl3.h>

#include <string>

namespace fb::gl {

// Compiles and links a program from GLSL ES 3.00 sources. Returns 0 and fills `error` on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Drains the GL error queue; returns the first error's name, or empty when there was none.
std::string takeError();

}  // namespace fb::gl
