#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/image.h"
#include "mp4-encoder/mp4_encoder.h"

namespace engine::testing {

// Videos made for a test with the build's own encoder: each frame four flat
// quadrants whose colours move round a palette from frame to frame, so that
// a decoded frame can be checked against the colours it was made from.
struct TestVideo {
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 96;
    static constexpr int kFramesPerSecond = 10;

    static Rgba colour(int frame, int quadrant) {
        static constexpr Rgba kPalette[] = {{220, 30, 30, 255},  {30, 200, 40, 255},   {30, 50, 220, 255},  {230, 220, 40, 255},
                                            {210, 40, 210, 255}, {40, 210, 210, 255},  {240, 240, 240, 255}, {20, 20, 20, 255}};
        return kPalette[(frame + quadrant * 3) % 8];
    }
    // The centre of quadrant 0 (top left) to 3 (bottom right).
    static int centreX(int quadrant) { return (quadrant % 2) * kWidth / 2 + kWidth / 4; }
    static int centreY(int quadrant) { return (quadrant / 2) * kHeight / 2 + kHeight / 4; }

    static Image frame(int index) {
        Image image(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, colour(index, (y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)));
        }
        return image;
    }

    static void write(const std::filesystem::path& file, int frames, bool indexFirst, bool withSound = true) {
        mp4_encoder::VideoPlan plan;
        plan.width = kWidth;
        plan.height = kHeight;
        plan.framesPerSecond = kFramesPerSecond;
        plan.frameCount = frames;
        plan.drawFrame = &TestVideo::frame;
        plan.indexFirst = indexFirst;
        if (withSound) plan.sound = mp4_encoder::tune({440.0}, static_cast<double>(frames) / kFramesPerSecond);
        std::string error;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(mp4_encoder::encodeMp4(plan, file, error)) << error;
    }
};

}  // namespace engine::testing
