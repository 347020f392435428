#include "platform/zentra/window/SdlWindow.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/MainLoopTimers.h"
#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/FramePainter.h"
#include "platform/zentra/window/FreedMemory.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zentra::window {
namespace {

// Keys the graph knows by name; printable input arrives as SDL text events instead.
std::optional<Key> keyFor(SDL_Keycode code) {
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
        case SDLK_PAGEUP: return Key::pageUp;
        case SDLK_PAGEDOWN: return Key::pageDown;
        default: return std::nullopt;
    }
}

Modifiers modifiersFor(Uint16 mod) {
    Modifiers flags = Modifiers::none;
    if (mod & KMOD_SHIFT) flags = flags | Modifiers::shift;
    if (mod & KMOD_CTRL) flags = flags | Modifiers::control;
    if (mod & KMOD_ALT) flags = flags | Modifiers::option;
    if (mod & KMOD_GUI) flags = flags | Modifiers::command;
    if (mod & KMOD_CAPS) flags = flags | Modifiers::capsLock;
    return flags;
}

bool isDesktopDriver(const char* driver) {
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Why no window opens although a display server is named: which one, and what SDL said.
std::string unreachableServer(const std::string& detail) {
    std::string named;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
    }
    return "the display server cannot be reached (" + named + (detail.empty() ? "" : ": " + detail) + ")";
}

}  // namespace

bool hasDisplayServer() {
    auto present = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return present("DISPLAY") || present("WAYLAND_DISPLAY");
}

namespace {

// The system's clipboard, which the window's text fields cut, copy and paste through.
class SdlClipboard final : public Clipboard {
public:
    std::string text() const override {
        char* held = SDL_GetClipboardText();
        if (!held) return {};
        std::string result = held;
        SDL_free(held);
        return result;
    }
    void setText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

// Whether keys pressed with `mod` held make a chord, which types no text: Control, Super,
// or Alt other than the key that picks a layout's third level of characters.
bool isChord(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_GUI)) || ((mod & KMOD_ALT) && !(mod & KMOD_MODE)); }

}  // namespace

struct SdlWindow::Impl {
    std::shared_ptr<ViewGraph> graph;
    std::uint64_t paintedGeneration = 0;
    std::optional<double> forcedScale;
    std::function<void(cairo_t*, Size, double)> overlay;
    std::function<std::uint64_t()> overlayGeneration;
    std::uint64_t paintedOverlayGeneration = 0;
    std::function<void(bool)> visibilityChanged;
    std::function<void(bool)> focusChanged;
    std::function<void(std::uint64_t, std::uint64_t)> modifiersChanged;
    bool overlayShown = false;  // the overlay is in the window surface's pixels
    SDL_Window* window = nullptr;
    // The window's own surface (software, no GPU renderer): its pixels are the display
    // server's image of the window and keep what was painted into them until the window is
    // resized. The frame is painted straight into them, only what changed, and the changed
    // rectangles are sent to the screen: the frame is held once and copied once a frame.
    SDL_Surface* windowSurface = nullptr;
    paint::FramePainter painter;
    Uint32 wakeEvent = 0;
    double scale = 1;
    double pixelRatio = 1;
    bool sizeChanged = true;
    bool exposed = true;
    bool suppressSpaceText = false;
    // The last key pressed made a chord: the text SDL sends for it is not typed.
    bool suppressChordText = false;
    // The modifier keys the machine was last told are held.
    std::uint64_t heldModifiers = 0;

    ~Impl() {
        runtime::setMainLoopFiresTimers(false);
        runtime::setMainWakeHandler({});
        if (graph) graph->setClipboard(nullptr);
        releaseCanvas();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Window points are SDL's window coordinates divided by the part of the scale that SDL
    // does not already apply (on X11 SDL reports pixels, on Wayland it reports points).
    Point toPoints(double x, double y) const { return {x * pixelRatio / scale, y * pixelRatio / scale}; }

    // The surface's pixels go with the next SDL_GetWindowSurface after a resize, or with the
    // window: the painter lets go of them first.
    void releaseCanvas() {
        painter.setTarget(nullptr, 0, 0, 0);
        windowSurface = nullptr;
    }

    // The window's surface for its current size. False when its pixels are not laid out as
    // Cairo's 32-bit ones, which are painted into it.
    bool updateSize(std::string& whyNot) {
        releaseCanvas();
        windowSurface = SDL_GetWindowSurface(window);
        if (!windowSurface) {
            whyNot = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        // Cairo's 32-bit formats on a little-endian machine are SDL's ARGB8888 and RGB888.
        const Uint32 format = windowSurface->format->format;
        if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) {
            whyNot = std::string("the window's pixels are in a format Cairo cannot draw into: ") +
                     SDL_GetPixelFormatName(format);
            return false;
        }
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const int pixelWidth = windowSurface->w, pixelHeight = windowSurface->h;
        pixelRatio = windowWidth > 0 ? double(pixelWidth) / windowWidth : 1;
        scale = forcedScale.value_or(pixelRatio);
        graph->setSize({pixelWidth / scale, pixelHeight / scale});
        sizeChanged = false;
        // A new surface holds nothing yet (SDL may hand out the old address again).
        painter.invalidate();
        overlayShown = false;
        exposed = true;
        return true;
    }

    bool needsPaint() const {
        return exposed || graph->generation() != paintedGeneration ||
               (overlayGeneration && overlayGeneration() != paintedOverlayGeneration);
    }

    void present() {
        if (graph->needsUpdate()) graph->update();
        // The overlay lies over the frame in the same pixels: when it changes or goes, the
        // frame under it is painted anew, all of it, and the overlay drawn over that.
        const std::uint64_t overlayNow = overlayGeneration ? overlayGeneration() : 0;
        const bool overlayChanged = overlay && (overlayNow != paintedOverlayGeneration || !overlayShown);
        if (overlayChanged) painter.invalidate();
        if (SDL_MUSTLOCK(windowSurface)) SDL_LockSurface(windowSurface);
        auto* pixels = static_cast<unsigned char*>(windowSurface->pixels);
        painter.setTarget(pixels, windowSurface->pitch, windowSurface->w, windowSurface->h);
        std::vector<paint::PixelRect> damage = painter.paint(*graph, scale);
        paintedGeneration = graph->generation();
        paintedOverlayGeneration = overlayNow;
        // Where the frame was painted anew, the overlay is drawn again over it.
        if (overlay && !damage.empty()) {
            drawOverlay(pixels, damage);
            overlayShown = true;
        }
        if (SDL_MUSTLOCK(windowSurface)) SDL_UnlockSurface(windowSurface);
        // An exposed window shows the surface again as it is: its pixels kept the frame.
        if (exposed) damage = {paint::PixelRect{0, 0, windowSurface->w, windowSurface->h}};
        exposed = false;
        if (damage.empty()) return;
        std::vector<SDL_Rect> rects;
        rects.reserve(damage.size());
        for (const auto& r : damage) rects.push_back(SDL_Rect{r.x, r.y, r.width, r.height});
        SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
    }

    // Draws the overlay straight into the window's pixels, inside `rects` only.
    void drawOverlay(unsigned char* pixels, const std::vector<paint::PixelRect>& rects) {
        const bool hasAlpha = windowSurface->format->format == SDL_PIXELFORMAT_ARGB8888;
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(pixels, hasAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                windowSurface->w, windowSurface->h, windowSurface->pitch);
        cairo_surface_set_device_scale(surface, scale, scale);
        cairo_t* cr = cairo_create(surface);
        for (const auto& r : rects) cairo_rectangle(cr, r.x / scale, r.y / scale, r.width / scale, r.height / scale);
        cairo_clip(cr);
        overlay(cr, graph->size(), scale);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }

    // Tells the application layer of the modifier keys that went down or up since last time.
    void followModifiers(Modifiers now) {
        const auto flags = std::uint64_t(now);
        const std::uint64_t pressed = flags & ~heldModifiers, released = heldModifiers & ~flags;
        heldModifiers = flags;
        if (modifiersChanged && (pressed || released)) modifiersChanged(pressed, released);
    }

    MouseEvent mouse(double x, double y, int clicks) const {
        MouseEvent event;
        event.location = toPoints(x, y);
        event.modifiers = modifiersFor(SDL_GetModState());
        event.clickCount = std::max(1, clicks);
        return event;
    }

    // A hidden or minimised window is no longer visible; shown or restored, visible again.
    void followVisibility(Uint8 windowEvent) const {
        if (!visibilityChanged) return;
        if (windowEvent == SDL_WINDOWEVENT_HIDDEN || windowEvent == SDL_WINDOWEVENT_MINIMIZED) {
            visibilityChanged(false);
        } else if (windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED) {
            visibilityChanged(true);
        }
    }

    void followFocus(Uint8 windowEvent) const {
        if (!focusChanged) return;
        if (windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged(true);
        if (windowEvent == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged(false);
    }

    // Returns false when the window should close.
    bool handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizeChanged = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) graph->mouseExited();
                followVisibility(event.window.event);
                followFocus(event.window.event);
                // Keys let go of in another window were never seen released here.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) followModifiers(Modifiers::none);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseEvent press = mouse(event.button.x, event.button.y, event.button.clicks);
                followModifiers(press.modifiers);
                press.button = event.button.button == SDL_BUTTON_RIGHT ? MouseButton::right : MouseButton::left;
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    graph->mouseDown(press);
                else
                    graph->mouseUp(press);
                return true;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK)
                    graph->mouseDragged(mouse(event.motion.x, event.motion.y, 1));
                else
                    graph->mouseMoved(toPoints(event.motion.x, event.motion.y));
                return true;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // One wheel notch scrolls about three lines of body text.
                constexpr double kPointsPerNotch = 40;
                double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                ScrollEvent scroll;
                scroll.location = toPoints(x, y);
                scroll.deltaX = event.wheel.preciseX * kPointsPerNotch * flip;
                scroll.deltaY = -event.wheel.preciseY * kPointsPerNotch * flip;
                graph->scrollWheel(scroll);
                return true;
            }
            case SDL_KEYUP: followModifiers(modifiersFor(SDL_GetModState())); return true;
            case SDL_KEYDOWN: {
                KeyEvent press;
                press.modifiers = modifiersFor(event.key.keysym.mod);
                followModifiers(modifiersFor(SDL_GetModState()));
                SDL_Keycode code = event.key.keysym.sym;
                suppressChordText = isChord(event.key.keysym.mod);
                if (auto key = keyFor(code)) {
                    press.key = *key;
                    graph->keyDown(press);
                } else if (code == SDLK_SPACE) {
                    // A space that presses a focused control must not also type into a field.
                    press.key = Key::space;
                    suppressSpaceText = graph->keyDown(press);
                } else if (suppressChordText) {
                    // A chord types no text: it goes to the focused field's commands and the
                    // window's shortcuts as the key's own character.
                    if (code >= 0x20 && code < 0x7f) {
                        press.key = Key::character;
                        press.characters = std::string(1, static_cast<char>(code));
                        graph->keyDown(press);
                    }
                }
                return true;
            }
            case SDL_TEXTINPUT:
                if (suppressChordText) return true;
                if (suppressSpaceText && std::strcmp(event.text.text, " ") == 0) {
                    suppressSpaceText = false;
                    return true;
                }
                suppressSpaceText = false;
                graph->textInput(event.text.text);
                return true;
            default: return true;
        }
    }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::shared_ptr<ViewGraph> graph,
                                           std::string& whyNot) {
    if (!hasDisplayServer()) {
        whyNot = "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's surface is the display server's own shared-memory image, not a texture
    // of a GPU renderer: no OpenGL (a software one on most machines) is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        whyNot = unreachableServer(SDL_GetError());
        return nullptr;
    }
    // SDL falls back to drivers that show nothing (off-screen, framebuffer) when the named
    // server does not answer; a window there would run unseen until killed.
    if (!isDesktopDriver(SDL_GetCurrentVideoDriver())) {
        whyNot = unreachableServer(std::string("only the video driver \"") +
                                   (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "\" started");
        SDL_Quit();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->graph = std::move(graph);
    impl->forcedScale = options.scale;
    impl->overlay = options.overlay;
    impl->overlayGeneration = options.overlayGeneration;
    impl->visibilityChanged = options.visibilityChanged;
    impl->focusChanged = options.focusChanged;
    impl->modifiersChanged = options.modifiersChanged;
    double initialScale = options.scale.value_or(1);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    static_cast<int>(std::lround(options.size.width * initialScale)),
                                    static_cast<int>(std::lround(options.size.height * initialScale)),
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        whyNot = std::string("the window server refused the window: ") + SDL_GetError();
        return nullptr;
    }
    if (!impl->updateSize(whyNot)) return nullptr;
    SDL_SetWindowMinimumSize(impl->window, static_cast<int>(metrics::kWindowMinimumWidth),
                             static_cast<int>(metrics::kWindowMinimumHeight));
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
    // The loop fires main's timers between its waits: a timer falling due wakes this thread
    // alone.
    runtime::setMainLoopFiresTimers(true);
    SDL_StartTextInput();
    impl->graph->setClipboard(std::make_shared<SdlClipboard>());
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

namespace {

// Before the loop waits, after a frame: memory freed since the last return goes back to
// the system once there is a good deal more of it than a frame's work uses (the pane's
// start-up frees decoded and drawn pictures on several threads); what the frames of a
// click free and use again stays, which the next click would otherwise fault in afresh
// page by page. At most four times a second, so a drag does not pay for it with every frame.
// Once the frames stop after a sheet closed, what it held goes back too.
struct FreedMemory {
    std::optional<std::chrono::steady_clock::time_point> lastReturn;
    FreedMemoryRule rule{4 << 20};
};

void returnNow(FreedMemory& freed, std::chrono::steady_clock::time_point now) {
#if defined(__GLIBC__)
    malloc_trim(0);
    freed.lastReturn = now;
    freed.rule.returned(mallinfo2().fordblks);
#else
    (void)freed;
    (void)now;
#endif
}

void returnFreedMemory(FreedMemory& freed) {
#if defined(__GLIBC__)
    const auto now = std::chrono::steady_clock::now();
    if (freed.lastReturn && now - *freed.lastReturn < std::chrono::milliseconds(250)) return;
    if (freed.rule.shouldReturn(mallinfo2().fordblks)) returnNow(freed, now);
#else
    (void)freed;
#endif
}

void returnFreedMemorySettled(FreedMemory& freed) {
    if (freed.rule.shouldReturnSettled()) returnNow(freed, std::chrono::steady_clock::now());
}

// Once the frames have stopped: the free room at the heap's top (the main arena's top
// block, which ends at the program break) is made resident, so that the next click's work
// does not fault it in page by page. The nodes, texts and lists an update makes again land
// a little apart each time, so the top creeps up into fresh pages every click or two
// although no more is held. Blocks are carved from the room's low end, so that end is made
// resident, up to kResidentTopRoom. The room's contents are left as they are (another
// thread may be carving a block from it meanwhile); a page already resident costs nothing.
constexpr std::uintptr_t kResidentTopRoom = 256 << 10;

void makeTopRoomResident() {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    const std::size_t room = mallinfo2().keepcost;
    void* const brk = sbrk(0);
    if (room == 0 || brk == reinterpret_cast<void*>(-1)) return;
    const auto end = reinterpret_cast<std::uintptr_t>(brk);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (room >= end) return;
    // The page holding the room's own header is resident already.
    const std::uintptr_t from = (end - room + page - 1) & ~(page - 1);
    if (from >= end) return;
    (void)madvise(reinterpret_cast<void*>(from), std::min(end - from, kResidentTopRoom), MADV_POPULATE_WRITE);
#endif
}

std::size_t modalLayers(const ViewGraph& graph) {
    const auto layers = graph.layers();
    return std::size_t(std::count_if(layers.begin(), layers.end(), [](const Layer* layer) { return layer->isModal; }));
}

// How long the loop waits after a frame for more before it counts the window as settled.
constexpr int kSettleMilliseconds = 300;

}  // namespace

void SdlWindow::run() {
    Impl& impl = *_impl;
    runtime::drainMain();
    FreedMemory freed;
    bool settling = false;
    for (;;) {
        std::string whyNot;
        if (impl.sizeChanged && !impl.updateSize(whyNot)) return;
        bool painted = false;
        if (impl.needsPaint()) {
            impl.present();
            ++_framesPainted;
            painted = true;
        }
        if (painted) {
            freed.rule.shown(modalLayers(*impl.graph));
            returnFreedMemory(freed);
        }
        // Without a main timer the wait has no end but the next event; with one, it ends
        // when the timer falls due (rounded up to the millisecond, never early). After a
        // frame it also ends once nothing has come for a moment: the frames have stopped.
        settling = settling || painted;
        std::optional<std::int64_t> waitMilliseconds;
        if (const auto untilTimer = runtime::timeUntilNextMainTimer())
            waitMilliseconds = std::chrono::ceil<std::chrono::milliseconds>(*untilTimer).count();
        const bool settleFirst = settling && (!waitMilliseconds || *waitMilliseconds > kSettleMilliseconds);
        if (settleFirst) waitMilliseconds = kSettleMilliseconds;
        SDL_Event event;
        bool hasEvent = false;
        if (!waitMilliseconds) {
            if (!SDL_WaitEvent(&event)) return;
            hasEvent = true;
        } else {
            hasEvent = SDL_WaitEventTimeout(&event, int(std::min<std::int64_t>(*waitMilliseconds, INT_MAX))) != 0;
        }
        if (!hasEvent && settleFirst) {
            settling = false;
            returnFreedMemorySettled(freed);
            makeTopRoomResident();
        }
        if (hasEvent) {
            bool keepGoing = true;
            do {
                if (event.type != impl.wakeEvent) keepGoing = impl.handle(event) && keepGoing;
            } while (SDL_PollEvent(&event));
            if (!keepGoing) return;
        }
        runtime::fireDueMainTimers();
        runtime::drainMain();
    }
}

}  // namespace zentra::window
