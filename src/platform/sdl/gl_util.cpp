/*
 * Turns a pair of GLSL sources into a linked program and reads GL errors back as text. A build
 * compiles the vertex shader, then the fragment shader, then links; a step that fails deletes the
 * objects made before it and returns 0. `error` is written only on failure, so after a success it
 * still holds its old text.
 */
#include "platform/sdl/gl_util.h"

#include <vector>

namespace fb::gl {

namespace {
GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating zero. At least one zeroed byte is kept, so an
    // empty log still reads as a valid C string.
    std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
}
}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes, so
    // the caller has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
}

std::string takeError() {
    std::string first;
    // The bound ends the loop even if `glGetError` keeps reporting an error.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        // Later errors are read and dropped, so they don't surface in the next call.
        if (!first.empty()) continue;
        switch (e) {
            case GL_INVALID_ENUM:
                first = "GL_INVALID_ENUM";
                break;
            case GL_INVALID_VALUE:
                first = "GL_INVALID_VALUE";
                break;
            case GL_INVALID_OPERATION:
                first = "GL_INVALID_OPERATION";
                break;
            case GL_OUT_OF_MEMORY:
                first = "GL_OUT_OF_MEMORY";
                break;
            case GL_INVALID_FRAMEBUFFER_OPERATION:
                first = "GL_INVALID_FRAMEBUFFER_OPERATION";
                break;
            default:
                first = "GL error " + std::to_string(e);
                break;
        }
    }
    return first;
}

}  // namespace fb::gl
