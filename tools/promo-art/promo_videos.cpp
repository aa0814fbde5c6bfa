/*
 * Builds the plan of an app's promotional video; nothing is drawn until the encoder asks for
 * frames. Each frame is computed from its time alone, with no state carried from one to the next.
 * Overlapping ease-out curves bring in the cards, then the name, the tagline and the button.
 */
#include "promo-art/promo_videos.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "card-art/canvas.h"
#include "promo-art/art_kit.h"

namespace promo_art {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFramesPerSecond = 25;

// 0 before `from`, 1 after `from` + `length`, easing out in between.
double easeOut(double t, double from, double length) {
    // Half way through, x is 0.5 and the result 1 - 0.125 = 0.875: most of the way is covered
    // early and the end is slow.
    const double x = std::clamp((t - from) / length, 0.0, 1.0);
    return 1.0 - (1.0 - x) * (1.0 - x) * (1.0 - x);
}

engine::Image promoFrame(const PromotedApp& app, double t) {
    card_art::Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    const double w = kWidth;
    const double h = kHeight;
    paintBackground(cr, app, w, h);
    struct Place {
        double x, y, degrees;
    };
    const Place places[3] = {{w * 0.64, h * 0.54, -14}, {w * 0.88, h * 0.54, 14}, {w * 0.76, h * 0.49, 0}};
    // Places and cards are paired in painting order: card 1 comes last, in the middle place, on
    // top of the other two.
    const int order[3] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        // The starts are 0.25 seconds apart and a move lasts 0.6, so the cards land at 0.75, 1.0
        // and 1.25 seconds.
        const double arrived = easeOut(t, 0.15 + 0.25 * i, 0.6);
        const Place& end = places[i];
        // A card starts 324 pixels below its place, which is wholly outside the 360-pixel frame.
        const double y = end.y + (1.0 - arrived) * h * 0.9;
        const double sway = std::sin(t * 2.0 + i) * 1.5;
        paintCard(cr, app, order[i], end.x, y, h * 0.52, end.degrees * arrived + sway);
    }
    const double textCentre = w * 0.28;
    centredText(cr, app.name, textCentre, h * 0.36, h * 0.085, true, kCream, w * 0.44, easeOut(t, 0.8, 0.5));
    centredText(cr, app.tagline, textCentre, h * 0.48, h * 0.045, false, kGold, w * 0.5, easeOut(t, 1.2, 0.5));
    const double shown = easeOut(t, 2.0, 0.4);
    if (shown > 0) {
        // The sine is zero at 2 seconds, so the button appears at its normal size, then swells and
        // shrinks by 5 % 1.2 times a second.
        const double beat = 1.0 + 0.05 * std::sin((t - 2.0) * 2.0 * std::numbers::pi * 1.2);
        callToAction(cr, "Gioca gratis", textCentre, h * 0.66, w * 0.26 * beat, h * 0.11 * beat, shown);
    }
    adMark(cr, h * 0.03);
    return canvas.image();
}

}  // namespace

mp4_encoder::VideoPlan promoVideo(const PromotedApp& app, double seconds, bool indexFirst) {
    mp4_encoder::VideoPlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.framesPerSecond = kFramesPerSecond;
    // Five seconds make 125 frames, the last drawn for 4.96 seconds.
    plan.frameCount = static_cast<int>(std::lround(seconds * kFramesPerSecond));
    // The app is captured by reference and must outlive the plan; the entries of the static app
    // list do.
    plan.drawFrame = [&app](int frame) { return promoFrame(app, static_cast<double>(frame) / kFramesPerSecond); };
    // The jingle fills the video: its notes share the length out.
    plan.sound = mp4_encoder::tune(app.jingle, seconds / static_cast<double>(app.jingle.size()), plan.sampleRate);
    plan.indexFirst = indexFirst;
    return plan;
}

}  // namespace promo_art
