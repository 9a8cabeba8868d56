// The floor of the frame benchmark: the least a window of the game can cost on this machine's GL
// driver. One opaque textured quad over the whole 540 x 960 window, drawn every frame with nothing
// else, in a window and context set up as the game's (same video driver, same context attributes,
// no vsync, the same one frame in flight), so that `frame_bench` can put each scene's figures next
// to it.
//
//   frame_floor --frames N [--stats FILE]
//
// The figures are those of `fixbench --stats` (app/run_stats.h), measured over the same frames
// (the first 30 left out): CPU per frame of the whole process and of the main thread, wall time per
// frame, and the peak resident memory.
//
// It links SDL2 and OpenGL ES only: nothing of the engine, so its memory is the driver's and
// SDL's.

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/run_stats.h"
#include "platform/sdl/gl_context.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
// As the game's window run: frames left out of the figures while caches fill.
constexpr int64_t kWarmupFrames = 30;

const char* kVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
    vUv = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

const char* kFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

int fail(const char* what) {
    std::fprintf(stderr, "frame_floor: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    app::RunStats stats;
    stats.startNs = app::monotonicNs();
    int64_t frames = 300;
    std::string statsFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max<int64_t>(1, std::atoll(argv[++i]));
        } else if (!std::strcmp(argv[i], "--stats") && i + 1 < argc) {
            statsFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: frame_floor --frames N [--stats FILE]\n");
            return 2;
        }
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    fb::requestGlesContext();
    SDL_Window* window = SDL_CreateWindow("Fixbench floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, fb::kGameWindowFlags | SDL_WINDOW_SHOWN);
    if (!window) return fail("no window");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail("no OpenGL ES 3.0 context");
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) stats.glRenderer = name;
    int dw = kWidth, dh = kHeight;
    SDL_GL_GetDrawableSize(window, &dw, &dh);

    const GLuint vs = compile(GL_VERTEX_SHADER, kVs), fs = compile(GL_FRAGMENT_SHADER, kFs);
    if (!vs || !fs) return fail("shader");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);

    // A picture the size of the window (a colour ramp), sampled with the game's filtering; its CPU
    // copy goes once it is uploaded.
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = uint8_t(y * 255 / kHeight);
                p[2] = uint8_t(160);
                p[3] = 255;
            }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);

    const uint64_t freq = SDL_GetPerformanceFrequency();
    double measureCpu = 0, measureThreadCpu = 0;
    uint64_t measureStart = 0;
    GLsync inFlight = nullptr;
    bool open = true;
    while (open && stats.frames < frames) {
        // Events are handled as the game handles them: drained once a frame.
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        fb::swapKeepingOneFrameInFlight(window, inFlight);
        ++stats.frames;
        if (stats.frames == 1) stats.firstFrameNs = app::monotonicNs();
        if (stats.frames == kWarmupFrames) {
            measureCpu = app::processCpuSeconds();
            measureThreadCpu = app::threadCpuSeconds();
            measureStart = SDL_GetPerformanceCounter();
        } else if (stats.frames > kWarmupFrames) {
            stats.measuredFrames = stats.frames - kWarmupFrames;
            stats.measuredCpuSeconds = app::processCpuSeconds() - measureCpu;
            stats.measuredMainThreadCpuSeconds = app::threadCpuSeconds() - measureThreadCpu;
            stats.measuredWallSeconds = double(SDL_GetPerformanceCounter() - measureStart) / double(freq);
        }
    }
    stats.width = dw;
    stats.height = dh;
    if (inFlight) glDeleteSync(inFlight);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();

    if (!statsFile.empty()) {
        std::string error;
        if (!app::writeRunStats(statsFile, stats, error)) {
            std::fprintf(stderr, "frame_floor: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
