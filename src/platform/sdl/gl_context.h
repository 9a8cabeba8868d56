#pragma once
// The two things every GL window of the project does the same way, so that the frame benchmark's
// floor program (bench/frame_floor.cpp) measures the set-up the game runs with: the context asked
// of SDL, and how a frame is shown.
//
// Header-only on purpose: the floor program links SDL2 and GLES and nothing of the engine.

#include <GLES3/gl3.h>
#include <SDL.h>

namespace fb {

// An OpenGL ES 3.0 context with 8-bit colour channels, a 24-bit depth and an 8-bit stencil buffer,
// double-buffered. Call before the window is created.
inline void requestGlesContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The flags of the game's window; hidden or shown is the caller's.
constexpr Uint32 kGameWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;

// Shows the back buffer and keeps at most one frame in flight: `inFlight` is the fence of the frame
// shown last time (null at first), waited for and replaced by this frame's. Without the wait a
// driver that does not block in the swap (a software one, an offscreen surface) lets the loop run
// ahead and queue frames without bound.
inline void swapKeepingOneFrameInFlight(SDL_Window* window, GLsync& inFlight) {
    SDL_GL_SwapWindow(window);
    if (inFlight) {
        glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(inFlight);
    }
    inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace fb
