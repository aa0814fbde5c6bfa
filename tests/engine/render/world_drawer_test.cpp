#include "engine/render/world_drawer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/image.h"
#include "engine/scratch_folder.h"
#include "engine/ui/sprite_renderer.h"
#include "support/test_device.h"

namespace engine::render {
namespace {

// Hands out one texture for any image and draws nothing.
class RecordingBackend : public RenderBackend {
public:
    Vector2 outputSize() const override { return {1280.0f, 720.0f}; }
    TextImage text(std::string_view, const TextStyle&) override { return {}; }
    float textWidth(std::string_view, const TextStyle&) override { return 0.0f; }
    TextureId texture(const std::shared_ptr<const Image>& image) override { return image ? 7 : kNoTexture; }
    void submit(const DrawList&, Color) override {}
};

// A table felt, 1000 pixels across on screen.
class LargeFeltTest : public ::testing::Test {
protected:
    LargeFeltTest() {
        GameObject& eye = device.createObject("Main Camera");
        eye.transform().setPosition({0.0f, 20.0f, 0.0f});
        eye.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        eye.addComponent<CameraView>();
        felt.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        felt.transform().setLocalScale({3.125f, 3.125f, 1.0f});
        felt.addComponent<SpriteRenderer>().sprite = Picture::whole(std::make_shared<const Image>(1024, 720), "felt");
    }
    void draw() {
        device.step(0.02);
        DrawContext context{list, backend, 720.0f, 0.0};
        drawWorld(device, context);
    }

    testing::ScratchFolder folder;
    Device device{testing::testDeviceOptions(folder.path())};
    GameObject& felt = device.createObject("BGTerreno");
    RecordingBackend backend;
    DrawList list;
};

// Seen from straight above it lands on an upright rectangle: the backend
// copies the whole picture onto it, which is exact and far cheaper than
// texturing triangles.
TEST_F(LargeFeltTest, SeenFromAboveItIsOneCopyOfTheWholePicture) {
    draw();
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& blit = list.commands().front().blit;
    ASSERT_TRUE(blit);
    EXPECT_EQ(blit->source, (ui::Rect{0.0f, 0.0f, 1024.0f, 720.0f}));
    EXPECT_GT(blit->target.width, 900.0f) << "the felt spans most of the window";
    EXPECT_NEAR(blit->target.width / blit->target.height, 1024.0f / 720.0f, 1e-3f);
    EXPECT_NEAR(blit->target.x + blit->target.width / 2.0f, 640.0f, 0.5f);
}

// Turned in the table's plane it is textured triangles: SDL's software
// rasteriser maps a texture wrongly over very large ones, so it reaches the
// backend as small cells that between them still cover the picture once.
TEST_F(LargeFeltTest, TurnedItIsDrawnAsSmallCellsCoveringItAll) {
    felt.transform().setEulerAngles({90.0f, 0.0f, 30.0f});
    draw();
    const std::vector<Vertex>& v = list.vertices();
    const std::vector<int>& indices = list.indices();
    ASSERT_FALSE(indices.empty());
    float uMin = 1.0f, uMax = 0.0f, vMin = 1.0f, vMax = 0.0f;
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = v[static_cast<std::size_t>(indices[i])];
        const Vertex& b = v[static_cast<std::size_t>(indices[i + 1])];
        const Vertex& c = v[static_cast<std::size_t>(indices[i + 2])];
        const auto [x0, x1] = std::minmax({a.x, b.x, c.x});
        const auto [y0, y1] = std::minmax({a.y, b.y, c.y});
        EXPECT_LE(x1 - x0, 256.0f);
        EXPECT_LE(y1 - y0, 256.0f);
        for (const Vertex* p : {&a, &b, &c}) {
            uMin = std::min(uMin, p->u), uMax = std::max(uMax, p->u);
            vMin = std::min(vMin, p->v), vMax = std::max(vMax, p->v);
        }
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    EXPECT_EQ(uMin, 0.0f);
    EXPECT_EQ(uMax, 1.0f);
    EXPECT_EQ(vMin, 0.0f);
    EXPECT_EQ(vMax, 1.0f);
    // The picture's 10.24 x 7.2 units times 3.125, at 720 / (2 tan 30 deg x 20) pixels a unit.
    const double pixelsPerUnit = 720.0 / (2.0 * std::tan(glm::radians(30.0)) * 20.0);
    const double expected = 10.24 * 3.125 * 7.2 * 3.125 * pixelsPerUnit * pixelsPerUnit;
    EXPECT_NEAR(area, expected, expected * 1e-3) << "cells cover the quad once, without gaps";
}

}  // namespace
}  // namespace engine::render
