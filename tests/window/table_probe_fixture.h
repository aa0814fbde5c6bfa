#pragma once

#include "engine/camera_view.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"
#include "table/orientations.h"
#include "window_fixture.h"

namespace scopa::testing {

// A window on the match table, for probes of what the table draws.
class TableProbeTest : public WindowTest {
protected:
    TableProbeTest() : WindowTest(1280, 720) {}

    // Lays the ace of coins face up at the table's centre, takes away every
    // panel and veil so that only the world shows, and draws a frame.
    sdl::Pixels aceAtTheCentre() {
        CardProperties& asso = *CardsManager::Instance(*device)->Cards[0]->getComponent<CardProperties>();
        asso.ForceDestination({0.0f, 0.0f, 0.0f});
        asso.ForceOrientation(FacciaSopraMani);
        device->world().find("Canvas")->setActive(false);
        device->world().find("AnimazioneOscura")->setActive(false);
        frame();
        return drawn();
    }
    // Where a point of the world shows on the screen.
    engine::Vector2 onScreen(engine::Vector3 world) {
        const engine::CameraView& eye = *device->world().findObjectOfType<engine::CameraView>();
        const engine::Vector3 p = eye.camera().worldToScreenPoint(world);
        return {p.x, p.y};
    }
};

}  // namespace scopa::testing
