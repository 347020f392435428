// The SDL2 functions the window uses, each forwarding to the shared library, which is
// loaded the first time one of them is called. A program that never opens a window (a
// headless snapshot, a script, the view tree) never maps SDL2 or the sound, input and
// display-server libraries behind it. When the library cannot be loaded, SDL_Init fails
// and SDL_GetError says why, so the window reports that it cannot be opened.
//
// The definitions match the declarations of <SDL.h> (the compiler holds them to it); a
// call the window starts making needs its line here, or the program does not link.
#include "platform/hostlibrary/HostLibrary.h"

#include <SDL.h>

#include <dlfcn.h>

#include <string>

namespace {

struct Library {
    void* handle = nullptr;
    std::string whyNot;
};

const Library& library() {
    static const Library loaded = [] {
        Library result;
        result.handle = hostlibrary::openHostLibrary(PANE_SDL2_LIBRARY, PANE_SDL2_SONAME);
        if (result.handle) return result;
        const char* error = dlerror();
        result.whyNot = std::string("SDL2 could not be loaded: ") + (error ? error : PANE_SDL2_SONAME);
        return result;
    }();
    return loaded;
}

void* symbol(const char* name) {
    const Library& loaded = library();
    return loaded.handle ? dlsym(loaded.handle, name) : nullptr;
}

}  // namespace

// Each function looks its address up once; with no library it answers as SDL does when a
// call fails.
#define PANE_SDL_FORWARD(Result, name, params, args, failed)                                   \
    extern "C" Result SDLCALL name params {                                                    \
        static const auto function = reinterpret_cast<Result(SDLCALL*) params>(symbol(#name)); \
        if (!function) return failed;                                                          \
        return function args;                                                                  \
    }
#define PANE_SDL_FORWARD_VOID(name, params, args)                                            \
    extern "C" void SDLCALL name params {                                                    \
        static const auto function = reinterpret_cast<void(SDLCALL*) params>(symbol(#name)); \
        if (function) function args;                                                         \
    }

extern "C" int SDLCALL SDL_Init(Uint32 flags) {
    static const auto function = reinterpret_cast<int(SDLCALL*)(Uint32)>(symbol("SDL_Init"));
    if (!function) return -1;
    return function(flags);
}

extern "C" const char* SDLCALL SDL_GetError(void) {
    static const auto function = reinterpret_cast<const char*(SDLCALL*)(void)>(symbol("SDL_GetError"));
    if (!function) {
        const std::string& whyNot = library().whyNot;
        return whyNot.empty() ? "SDL2 has no SDL_GetError" : whyNot.c_str();
    }
    return function();
}

PANE_SDL_FORWARD_VOID(SDL_Quit, (void), ())
PANE_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
PANE_SDL_FORWARD(int, SDL_WaitEvent, (SDL_Event * event), (event), 0)
PANE_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
PANE_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
PANE_SDL_FORWARD(Uint32, SDL_RegisterEvents, (int count), (count), Uint32(-1))
PANE_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
PANE_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), (), KMOD_NONE)
PANE_SDL_FORWARD_VOID(SDL_StartTextInput, (void), ())
PANE_SDL_FORWARD(char*, SDL_GetClipboardText, (void), (), nullptr)
PANE_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text), -1)
PANE_SDL_FORWARD_VOID(SDL_free, (void* mem), (mem))
PANE_SDL_FORWARD(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y), 0)
PANE_SDL_FORWARD(const char*, SDL_GetPixelFormatName, (Uint32 format), (format), "SDL_PIXELFORMAT_UNKNOWN")
PANE_SDL_FORWARD(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
PANE_SDL_FORWARD_VOID(SDL_UnlockSurface, (SDL_Surface * surface), (surface))
PANE_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
PANE_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
PANE_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
PANE_SDL_FORWARD_VOID(SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))
PANE_SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
PANE_SDL_FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)
PANE_SDL_FORWARD(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
                 (window, rects, numrects), -1)
PANE_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
