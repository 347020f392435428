#include "platform/zentra/window/SdlWindow.h"

#include "platform/zentra/paint/Raster.h"
#include "platform/runtime/Executor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zentra::window {
namespace {

Key keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::returnKey;
        case SDLK_ESCAPE: return Key::escape;
        case SDLK_TAB: return Key::tab;
        case SDLK_LEFT: return Key::left;
        case SDLK_RIGHT: return Key::right;
        case SDLK_UP: return Key::up;
        case SDLK_DOWN: return Key::down;
        case SDLK_BACKSPACE: return Key::backspace;
        case SDLK_DELETE: return Key::deleteForward;
        case SDLK_HOME: return Key::home;
        case SDLK_END: return Key::end;
        case SDLK_SPACE: return Key::space;
        default: return Key::other;
    }
}

std::uint64_t modifiersFor(Uint16 mod) {
    std::uint64_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= kShift;
    if (mod & KMOD_CTRL) flags |= kControl;
    if (mod & KMOD_ALT) flags |= kOption;
    if (mod & KMOD_GUI) flags |= kCommand;
    return flags;
}

}  // namespace

bool hasDisplayServer() {
    auto present = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return present("DISPLAY") || present("WAYLAND_DISPLAY");
}

struct SdlWindow::Impl {
    WindowContent* content = nullptr;
    std::optional<double> forcedScale;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    Uint32 wakeEvent = 0;
    std::unique_ptr<paint::Raster> raster;
    double scale = 1;
    double pixelRatio = 1;
    bool sizeChanged = true;
    bool exposed = true;

    ~Impl() {
        runtime::setMainWakeHandler({});
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Window points are SDL's window coordinates divided by the part of the scale that SDL
    // does not already apply (on X11 SDL reports pixels, on Wayland it reports points).
    Point toPoints(double x, double y) const { return {x * pixelRatio / scale, y * pixelRatio / scale}; }

    void updateSize() {
        int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight);
        pixelRatio = windowWidth > 0 ? double(pixelWidth) / windowWidth : 1;
        scale = forcedScale.value_or(pixelRatio);
        Size points{pixelWidth / scale, pixelHeight / scale};
        raster = std::make_unique<paint::Raster>(points.width, points.height, scale);
        if (!texture || textureWidth != raster->pixelWidth() || textureHeight != raster->pixelHeight()) {
            if (texture) SDL_DestroyTexture(texture);
            textureWidth = raster->pixelWidth();
            textureHeight = raster->pixelHeight();
            // Cairo's ARGB32 on a little-endian machine is SDL's ARGB8888.
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, textureWidth,
                                        textureHeight);
        }
        content->resize(points);
        sizeChanged = false;
    }

    void present() {
        content->paint(*raster);
        cairo_surface_flush(raster->surface());
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(raster->surface()),
                          cairo_image_surface_get_stride(raster->surface()));
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        exposed = false;
    }

    // Returns false when the window should close.
    bool handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizeChanged = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
                if (event.window.event == SDL_WINDOWEVENT_LEAVE)
                    content->pointer(PointerPhase::exited, {}, modifiersFor(SDL_GetModState()), 0);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    content->pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::down : PointerPhase::up,
                                     toPoints(event.button.x, event.button.y), modifiersFor(SDL_GetModState()),
                                     event.button.clicks);
                }
                return true;
            case SDL_MOUSEMOTION:
                content->pointer((event.motion.state & SDL_BUTTON_LMASK) ? PointerPhase::dragged : PointerPhase::moved,
                                 toPoints(event.motion.x, event.motion.y), modifiersFor(SDL_GetModState()), 0);
                return true;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // One wheel notch scrolls about three lines of body text.
                constexpr double kPointsPerNotch = 40;
                double dx = event.wheel.preciseX * kPointsPerNotch;
                double dy = event.wheel.preciseY * kPointsPerNotch;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                content->scroll(toPoints(x, y), -dx, -dy);
                return true;
            }
            case SDL_KEYDOWN:
                content->key(keyFor(event.key.keysym.sym), modifiersFor(event.key.keysym.mod));
                return true;
            case SDL_TEXTINPUT:
                content->text(event.text.text);
                return true;
            default:
                return true;
        }
    }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, WindowContent& content, std::string& whyNot) {
    if (!hasDisplayServer()) {
        whyNot = "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = std::string("cannot start the video driver: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->content = &content;
    impl->forcedScale = options.scale;
    double initialScale = options.scale.value_or(1);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    static_cast<int>(std::lround(options.size.width * initialScale)),
                                    static_cast<int>(std::lround(options.size.height * initialScale)),
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        whyNot = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        whyNot = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 320, 240);
    impl->wakeEvent = SDL_RegisterEvents(1);
    Uint32 wakeEvent = impl->wakeEvent;
    runtime::adoptMainThread();
    // Called from any thread; SDL_PushEvent is safe there and wakes SDL_WaitEvent.
    runtime::setMainWakeHandler([wakeEvent] {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    });
    SDL_StartTextInput();
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

void SdlWindow::run() {
    Impl& impl = *_impl;
    runtime::drainMain();
    for (;;) {
        if (impl.sizeChanged) impl.updateSize();
        if (impl.exposed || impl.content->needsDisplay()) {
            impl.present();
            ++_framesPainted;
        }
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) return;
        bool keepGoing = true;
        do {
            if (event.type != impl.wakeEvent) keepGoing = impl.handle(event) && keepGoing;
        } while (SDL_PollEvent(&event));
        if (!keepGoing) return;
        runtime::drainMain();
    }
}

}  // namespace zentra::window
