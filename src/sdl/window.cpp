/*
 * Ties one SDL window to one engine device. Events come in through handle() and become the
 * engine's pointer, key and text input, while the device's hooks call back for drawing, vibration
 * and captures. Each draw() builds a list and compares it with the last one shown; present() runs
 * when they differ, when the system may have lost the picture or when a capture waits. The device
 * must outlive the window, whose destructor still takes the hooks off it.
 */
#include "sdl/window.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/device.h"
#include "engine/image.h"
#include "engine/input/input.h"
#include "engine/png.h"
#include "engine/ui/event_system.h"

namespace sdl {
namespace {

constexpr int kShakeFrames = 18;
constexpr int kShakePixels = 8;
constexpr Uint16 kRumbleLow = 0x6000;
constexpr Uint16 kRumbleHigh = 0xA000;
constexpr Uint32 kRumbleMs = 300;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Nothing comes back for a key without a meaning here, and handle() then pushes no event. The text
// a key types arrives on its own as SDL_TEXTINPUT.
std::optional<engine::Key> keyOf(const SDL_KeyboardEvent& event) {
    const SDL_Keycode code = event.keysym.sym;
    const bool control = (event.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Enter;
        case SDLK_BACKSPACE:
            return engine::Key::Backspace;
        case SDLK_DELETE:
            return engine::Key::Delete;
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_HOME:
            return engine::Key::Home;
        case SDLK_END:
            return engine::Key::End;
        case SDLK_TAB:
            return engine::Key::Tab;
        case SDLK_v:
            if (control) return engine::Key::Paste;
            return std::nullopt;
        case SDLK_INSERT:
            if (shift) return engine::Key::Paste;
            return std::nullopt;
        default:
            // A letter on its own is a shortcut; with Ctrl or Alt it belongs
            // to the system or to a text field's own commands.
            if (code == SDLK_a && control && (event.keysym.mod & KMOD_ALT) == 0) return engine::Key::SelectAll;
            if (code >= SDLK_a && code <= SDLK_z && (event.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
                return engine::letterKey(static_cast<char>(code));
            }
            return std::nullopt;
    }
}

// The handle is kept for the whole process and shared by the windows; once its controller is
// unplugged the list is searched again. A controller that will not open is passed over for the
// next.
SDL_GameController* firstController() {
    static SDL_GameController* open = nullptr;
    if (open && SDL_GameControllerGetAttached(open)) return open;
    open = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) && (open = SDL_GameControllerOpen(i))) return open;
    }
    return nullptr;
}

}  // namespace

// An empty result means the file was written; a text is the reason it was not.
std::optional<std::string> savePng(const Pixels& pixels, const std::filesystem::path& file) {
    if (pixels.width <= 0 || pixels.height <= 0) return "nothing was drawn";
    std::string error;
    if (!engine::writePng(file, engine::Image(pixels.width, pixels.height, pixels.rgba), error)) return error;
    return std::nullopt;
}

Window::Window(engine::Device& device, const WindowOptions& options) : device_(device) {
    const int x = options.position ? options.position->first : SDL_WINDOWPOS_CENTERED;
    const int y = options.position ? options.position->second : SDL_WINDOWPOS_CENTERED;
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // The destructor does not run when a constructor throws, so the window has to be destroyed
    // here.
    try {
        renderer_ = std::make_unique<SdlRenderer>(window_, options.fonts, options.vsync);
    } catch (...) {
        SDL_DestroyWindow(window_);
        throw;
    }
    SDL_GetWindowPosition(window_, &restX_, &restY_);

    engine::ui::EventSystem::attach(device_);
    // draw() sets the size for the frame after it; the first frame has it from here.
    engine::ui::EventSystem::of(device_).setScreenSize(pixelSize());
    engine::Input::of(device_).clipboardText = [] {
        char* text = SDL_GetClipboardText();
        // SDL's text must be given back with SDL_free, so it is copied first; null becomes an
        // empty string.
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    };
    device_.setDrawHook([this] { draw(); });
    device_.facts().onVibrate = [this] { vibrate(); };
    device_.facts().onKeepScreenAwake = [](bool awake) { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    device_.facts().onCaptureScreen = [this](std::function<void(const engine::Image&)> take) {
        requestCapture([take = std::move(take)](const Pixels& pixels) { take(engine::Image(pixels.width, pixels.height, pixels.rgba)); });
    };
}

// The hooks that hold `this` come off before anything they use is destroyed, and the renderer goes
// before the window it draws on.
Window::~Window() {
    device_.setDrawHook(nullptr);
    device_.facts().onVibrate = nullptr;
    device_.facts().onKeepScreenAwake = nullptr;
    device_.facts().onCaptureScreen = nullptr;
    engine::Input::of(device_).clipboardText = nullptr;
    renderer_.reset();
    SDL_DestroyWindow(window_);
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

engine::Vector2 Window::pixelSize() const { return renderer_->outputSize(); }

// Turns window points from the top-left corner into pixels from the bottom-left, at the middle of
// the point. In an 800 by 600 window with 1600 by 1200 pixels, (10, 10) becomes (21, 1179). A side
// of length 0 takes scale 1, which avoids dividing by it.
engine::Vector2 Window::toScreen(int x, int y) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const engine::Vector2 pixels = pixelSize();
    const float sx = w > 0 ? pixels.x / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? pixels.y / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx + sx / 2.0f, pixels.y - (static_cast<float>(y) * sy + sy / 2.0f)};
}

void Window::handle(const SDL_Event& event) {
    engine::Input& input = engine::Input::of(device_);
    using Kind = engine::PointerEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            input.push(engine::PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                                            toScreen(event.button.x, event.button.y)});
            return;
        case SDL_MOUSEMOTION:
            input.push(engine::PointerEvent{Kind::Move, toScreen(event.motion.x, event.motion.y)});
            return;
        case SDL_KEYDOWN:
            if (auto key = keyOf(event.key)) input.push(engine::KeyEvent{*key, (event.key.keysym.mod & KMOD_SHIFT) != 0});
            return;
        case SDL_TEXTINPUT:
            input.push(engine::TextEvent{event.text.text});
            return;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                input.push(engine::KeyEvent{engine::Key::Escape});
            }
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) device_.facts().requestClose();
            // The system may have lost what the window showed.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
                // draw() skips a list equal to the last one, so without this a lost picture would
                // stay lost until the scene changed.
                mustPresent_ = true;
            }
            // shake() moves the window itself; taking those places as the rest position would let
            // the window drift.
            if (event.window.event == SDL_WINDOWEVENT_MOVED && shakeFramesLeft_ == 0) {
                SDL_GetWindowPosition(window_, &restX_, &restY_);
            }
            return;
        default:
            return;
    }
}

// `done` hears of success, or of the reason for failure, when the capture is taken and not from
// within this call.
void Window::requestScreenshot(std::filesystem::path file, std::function<void(bool, const std::string&)> done) {
    requestCapture([file = std::move(file), done = std::move(done)](const Pixels& pixels) {
        const std::optional<std::string> problem = savePng(pixels, file);
        if (done) done(!problem, problem.value_or(""));
    });
}

// A waiting capture makes the next draw() present even an unchanged list.
void Window::requestCapture(std::function<void(const Pixels&)> take) { captures_.push_back(std::move(take)); }

void Window::vibrate() {
    if (SDL_GameController* controller = firstController();
        controller && SDL_GameControllerRumble(controller, kRumbleLow, kRumbleHigh, kRumbleMs) == 0) {
        return;
    }
    // A second call during a shake keeps the old rest position, since the window is away from it
    // now, and starts the count again.
    if (shakeFramesLeft_ == 0) SDL_GetWindowPosition(window_, &restX_, &restY_);
    shakeFramesLeft_ = kShakeFrames;
}

void Window::shake() {
    if (shakeFramesLeft_ == 0) return;
    --shakeFramesLeft_;
    // Left and right, dying away, then back to rest.
    const int amplitude = kShakePixels * shakeFramesLeft_ / kShakeFrames;
    // The first step leaves 17 frames: 8 * 17 / 18 is 7, and an odd count goes left, so -7; the
    // next leaves 16 and gives +7. The last step leaves 0 and puts the window back at rest.
    const int dx = shakeFramesLeft_ == 0 ? 0 : (shakeFramesLeft_ % 2 == 0 ? amplitude : -amplitude);
    SDL_SetWindowPosition(window_, restX_ + dx, restY_);
}

void Window::draw() {
    const auto start = std::chrono::steady_clock::now();
    const engine::render::DrawList& list = drawer_.build(device_, *renderer_);
    const bool changed = list != presented_;
    if (changed) changedAt_ = device_.time().time;
    if (changed || mustPresent_ || !captures_.empty()) present(list, start);
    else times_ = {seconds(std::chrono::steady_clock::now() - start), 0.0, 0.0};
    // Outside present(), so that the shake goes on while the picture stands still.
    shake();
    // What the next frame lays out for: the window may have been resized.
    engine::ui::EventSystem::of(device_).setScreenSize(pixelSize());
}

void Window::present(const engine::render::DrawList& list, std::chrono::steady_clock::time_point start) {
    renderer_->submit(list, drawer_.background);
    const auto built = std::chrono::steady_clock::now();
    // Without this the queued rasterising would be timed as part of presenting.
    renderer_->flush();
    const auto rasterised = std::chrono::steady_clock::now();
    times_ = {seconds(built - start), seconds(rasterised - built), 0.0};
    if (!captures_.empty()) {
        // Read while the buffer still holds this frame, which is no longer certain after
        // present().
        const Pixels pixels = renderer_->readPixels();
        std::vector<std::function<void(const Pixels&)>> takers;
        // Swapped out first, so that a taker may ask for another capture; that one waits for the
        // next frame instead of changing the list being walked.
        takers.swap(captures_);
        for (const auto& take : takers) take(pixels);
    }
    const auto presenting = std::chrono::steady_clock::now();
    renderer_->present();
    times_.present = seconds(std::chrono::steady_clock::now() - presenting);
    presented_ = list;
    mustPresent_ = false;
    ++presentedFrames_;
}

}  // namespace sdl
