#include "engine/render/world_drawer.h"

#include <algorithm>
#include <memory>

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

// A table felt seen from straight above, 1000 pixels across on screen: SDL's
// software rasteriser maps a texture wrongly over one of two such big
// triangles, so it must reach the backend as small cells that between them
// still cover the whole picture once.
TEST(WorldDrawerTest, ALargeFlatPictureIsDrawnAsSmallCellsCoveringItAll) {
    testing::ScratchFolder folder;
    Device device(testing::testDeviceOptions(folder.path()));
    GameObject& eye = device.createObject("Main Camera");
    eye.transform().setPosition({0.0f, 20.0f, 0.0f});
    eye.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    eye.addComponent<CameraView>();
    GameObject& felt = device.createObject("BGTerreno");
    felt.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    felt.transform().setLocalScale({3.125f, 3.125f, 1.0f});
    felt.addComponent<SpriteRenderer>().sprite = Picture::whole(std::make_shared<const Image>(1024, 720), "felt");
    device.step(0.02);

    RecordingBackend backend;
    DrawList list;
    DrawContext context{list, backend, 720.0f, 0.0};
    drawWorld(device, context);

    const std::vector<Vertex>& v = list.vertices();
    const std::vector<int>& indices = list.indices();
    ASSERT_FALSE(indices.empty());
    float left = 1e9f, right = -1e9f, uMin = 1.0f, uMax = 0.0f, vMin = 1.0f, vMax = 0.0f;
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = v[static_cast<std::size_t>(indices[i])];
        const Vertex& b = v[static_cast<std::size_t>(indices[i + 1])];
        const Vertex& c = v[static_cast<std::size_t>(indices[i + 2])];
        const auto [x0, x1] = std::minmax({a.x, b.x, c.x});
        const auto [y0, y1] = std::minmax({a.y, b.y, c.y});
        EXPECT_LE(x1 - x0, 256.0f);
        EXPECT_LE(y1 - y0, 256.0f);
        left = std::min(left, x0), right = std::max(right, x1);
        for (const Vertex* p : {&a, &b, &c}) {
            uMin = std::min(uMin, p->u), uMax = std::max(uMax, p->u);
            vMin = std::min(vMin, p->v), vMax = std::max(vMax, p->v);
        }
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
    }
    EXPECT_GT(right - left, 900.0f) << "the felt spans most of the window";
    EXPECT_EQ(uMin, 0.0f);
    EXPECT_EQ(uMax, 1.0f);
    EXPECT_EQ(vMin, 0.0f);
    EXPECT_EQ(vMax, 1.0f);
    const auto [top, bottom] = std::minmax_element(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) {
        return a.y < b.y;
    });
    EXPECT_NEAR(area, (right - left) * (bottom->y - top->y), 1.0) << "cells cover the quad once, without gaps";
}

}  // namespace
}  // namespace engine::render
