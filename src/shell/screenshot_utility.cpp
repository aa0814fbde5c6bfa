/*
 * Saves the screen as a numbered PNG when a key goes down, from a single component that survives
 * scene changes. Awake registers the first instance in the device's statics and OnDestroy clears
 * that entry. Update filters the key and calls TakeScreenshot, which picks a free file name,
 * advances the stored counter and hands the device a callback that enlarges and writes the
 * picture.
 */
#include "shell/screenshot_utility.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

#include "engine/device.h"
#include "engine/idle.h"
#include "engine/image.h"
#include "engine/png.h"
#include "engine/ui/event_system.h"

namespace scopa {
namespace {

constexpr const char* kCartella = "Screenshots";

struct ScreenshotStatics {
    engine::Ref<ScreenshotUtility> Instance;
};

// Enlarges by repeating pixels, four bytes each, without blending. Integer division maps a target
// pixel to its source: at factor 2, target (3, 1) reads source (1, 0).
engine::Image ingrandita(const engine::Image& image, int fattore) {
    if (fattore <= 1) return image;
    const int larghezza = image.width() * fattore;
    const int altezza = image.height() * fattore;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(larghezza) * static_cast<std::size_t>(altezza) * 4);
    const auto sorgente = image.bytes();
    for (int y = 0; y < altezza; ++y) {
        for (int x = 0; x < larghezza; ++x) {
            const std::size_t da = (static_cast<std::size_t>(y / fattore) * image.width() + static_cast<std::size_t>(x / fattore)) * 4;
            const std::size_t a = (static_cast<std::size_t>(y) * larghezza + static_cast<std::size_t>(x)) * 4;
            std::copy_n(sorgente.begin() + static_cast<std::ptrdiff_t>(da), 4, pixels.begin() + static_cast<std::ptrdiff_t>(a));
        }
    }
    return engine::Image(larghezza, altezza, std::move(pixels));
}

}  // namespace

std::string nomeScreenshot(int larghezza, int altezza, int numero) {
    return "Screenshot_" + std::to_string(larghezza) + "x" + std::to_string(altezza) + "_" + std::to_string(numero) + ".png";
}

ScreenshotUtility* ScreenshotUtility::Instance(engine::Device& device) {
    return device.statics<ScreenshotStatics>().Instance.get();
}

void ScreenshotUtility::Awake() {
    auto& statics = device().statics<ScreenshotStatics>();
    // A later copy destroys its own object and leaves before registering, so the first instance
    // stays the one found.
    if (statics.Instance) {
        device().destroy(gameObject());
        return;
    }
    statics.Instance = this;
    device().world().dontDestroyOnLoad(gameObject());
}

void ScreenshotUtility::OnDestroy() {
    auto& statics = device().statics<ScreenshotStatics>();
    // A duplicate destroyed by Awake also ends up here; the comparison keeps it from clearing the
    // first instance's entry.
    if (statics.Instance.get() == this) statics.Instance = nullptr;
}

void ScreenshotUtility::Update() {
    if (!engine::Input::of(device()).keyDown(m_ScreenshotKey)) return;
    const engine::ui::Selectable* focused = engine::ui::EventSystem::of(device()).focused();
    if (focused && focused->takesFocus()) return;
    TakeScreenshot();
}

double ScreenshotUtility::updateIdleUntil(double) const {
    return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
}

std::filesystem::path ScreenshotUtility::TakeScreenshot() {
    engine::Prefs& prefs = device().prefs();
    const engine::Vector2 schermo = engine::ui::EventSystem::of(device()).screenSize();
    // A factor below 1 counts as 1, matching ingrandita, so the size in the name agrees with the
    // enlargement.
    const int fattore = std::max(1, m_ScaleFactor);
    const int larghezza = static_cast<int>(std::lround(schermo.x)) * fattore;
    const int altezza = static_cast<int>(std::lround(schermo.y)) * fattore;
    const std::filesystem::path cartella = device().files().persistentDataPath() / kCartella;
    std::error_code error;
    std::filesystem::create_directories(cartella, error);
    // The counter is only a starting point. With 0 stored and numbers 0 and 1 already on disk for
    // this size, the loop stops at 2 and 3 is stored.
    int numero = prefs.getInt(kImageCntKey, 0);
    // The counter starts again after a data reset; the pictures taken before
    // are kept, not overwritten.
    while (std::filesystem::exists(cartella / nomeScreenshot(larghezza, altezza, numero), error)) ++numero;
    const std::filesystem::path file = cartella / nomeScreenshot(larghezza, altezza, numero);
    prefs.setInt(kImageCntKey, numero + 1);
    prefs.save();
    engine::Log& log = device().log();
    // The path and factor are captured by value because the callback may run after this method has
    // returned; the log is captured by reference and must still exist then.
    const bool presa = device().facts().captureScreen([file, fattore, &log](const engine::Image& schermata) {
        std::string problema;
        if (engine::writePng(file, ingrandita(schermata, fattore), problema)) {
            log.info("screenshot saved to " + file.string());
        } else {
            log.warning("screenshot not saved: " + problema);
        }
    });
    if (!presa) log.warning("screenshot: this device draws nothing");
    return file;
}

}  // namespace scopa
