#pragma once

namespace scopa {

// The banner ad at the bottom of the screen, as the start screen switches it
// on its main page and off everywhere else. The ads manager registers itself
// here while it is live and takes itself off when it goes; with nothing
// registered the start screen behaves as a device without ads.
class BannerPort {
public:
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

protected:
    ~BannerPort() = default;
};

// What the shell calls in the layers that build on it, per device
// (device.statics<ShellPorts>()). Every port may be empty.
struct ShellPorts {
    BannerPort* banner = nullptr;
};

}  // namespace scopa
