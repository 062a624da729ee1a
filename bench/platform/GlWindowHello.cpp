// The floor under the game's CPU figure in a window: a program that opens an SDL window with an
// OpenGL ES 3.0 context the way the game does and, each display frame, clears it and swaps
// (with vsync, and sleeping out the rest of the frame as the game's loop does where the display
// does not make swaps wait), for the given seconds. bench/window/run-window-cpu-bench sets the
// game against it.
//   gl_window_hello SECONDS [WxH]
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int w = 540, h = 960;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &w, &h);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* win = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                       h, SDL_WINDOW_OPENGL);
    if (!win) return 1;
    SDL_GLContext c = SDL_GL_CreateContext(win);
    if (!c) return 1;
    SDL_GL_SetSwapInterval(1);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / 60.0));
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.95f, 0.92f, 0.86f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(win);
        std::this_thread::sleep_until(start + period);
    }
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
