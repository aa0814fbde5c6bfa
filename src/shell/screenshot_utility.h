#pragma once

#include <filesystem>
#include <string>

#include "engine/component.h"
#include "engine/input/input.h"

namespace engine {
class Device;
}

namespace scopa {

inline constexpr const char* kImageCntKey = "IMAGE_CNT";

// "Screenshot_1280x720_3.png": the screen's size times the scale factor,
// and the running number.
std::string nomeScreenshot(int larghezza, int altezza, int numero);

// A developer's aid, kept across scenes (the first one made stays): the key
// m_ScreenshotKey saves what the screen shows to "Screenshots/" in the data
// folder, numbered by the preference IMAGE_CNT, at m_ScaleFactor times the
// screen's size. A key typed into a text field is the field's, never a
// screenshot.
class ScreenshotUtility : public engine::Component {
public:
    engine::Key m_ScreenshotKey = engine::Key::S;
    // Whole times the screen's size; each pixel becomes a square of that side.
    int m_ScaleFactor = 1;

    static ScreenshotUtility* Instance(engine::Device& device);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Update only answers the key.
    double updateIdleUntil(double frameStep) const override;

    // Saves the next frame; the file it will be written to.
    std::filesystem::path TakeScreenshot();
};

}  // namespace scopa
