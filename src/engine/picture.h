#pragma once

#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/image.h"

namespace engine {

// The part of an image a picture covers, in pixels from its top-left corner.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// What a picture holder draws: a shared, immutable image, the rectangle of
// it that shows, the pivot the holder's transform places (0 to 1 across the
// rectangle, (0.5, 0.5) its centre) and how many pixels make one world unit.
//
// A picture may name what it shows without holding pixels: headless devices
// (tests, the simulator) never load image data, so their scenes hold named
// pictures only, and comparing names is how they tell pictures apart.
struct Picture {
    static constexpr float kPixelsPerUnit = 100.0f;

    std::shared_ptr<const Image> image;
    PixelRect rect;
    glm::vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = kPixelsPerUnit;
    // Where the picture came from (a file name, or the scene's name for it),
    // for logs, scripts and tests.
    std::string name;

    // A picture of a whole image, pivot at the centre, at 100 pixels a unit.
    static Picture whole(std::shared_ptr<const Image> image, std::string name) {
        Picture picture;
        if (image) picture.rect = {0.0f, 0.0f, static_cast<float>(image->width()), static_cast<float>(image->height())};
        picture.image = std::move(image);
        picture.name = std::move(name);
        return picture;
    }
    static Picture named(std::string name) {
        Picture picture;
        picture.name = std::move(name);
        return picture;
    }

    bool hasPixels() const { return image && !image->empty() && rect.width > 0.0f && rect.height > 0.0f; }
    // The size the rectangle takes in the world.
    glm::vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace engine
