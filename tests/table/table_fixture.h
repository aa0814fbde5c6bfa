#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "support/test_device.h"
#include "table/card_properties.h"

namespace scopa::testing {

// A frame of 1/64 s: a power of two, so that countdowns and distances add up
// exactly and a boundary falls on a known frame.
inline constexpr double kFrame = 1.0 / 64.0;

inline int framesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

// One fresh device per test and cards built the way a table scene builds
// them: a card object with its body as first child.
class TableFixture : public ::testing::Test {
protected:
    CardProperties& makeCard(engine::Vector3 position = {0.0f, 0.0f, 0.0f}, const std::string& name = "card") {
        engine::GameObject& object = device.createObject(name);
        object.transform().setPosition(position);
        device.createObject("Contenitore", &object);
        return object.addComponent<CardProperties>();
    }

    void frames(int count) { engine::testing::runFrames(device, count, kFrame); }
    void seconds(double s) { frames(framesIn(s)); }

    bool isMoving(const CardProperties& card) {
        const auto& moving = device.statics<CardPropertiesStatics>().ListaAnimazioni;
        return std::any_of(moving.begin(), moving.end(), [&card](const auto& entry) { return entry.get() == &card; });
    }

    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
};

}  // namespace scopa::testing
