/*
 * Builds the sponsor video's panel and wires its fader, name and screen to a
 * VideoSponsorActivator. The launcher's version also creates a VideoSponsorManager that works on
 * those same three parts. The panel is kept inactive while it is put together and switched on
 * last, still invisible through its fader.
 */
#include "app/scenes/sponsor_panel.h"

#include "app/scenes/ui_kit.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "promo/video_sponsor_manager.h"

namespace scopa {

using namespace ui_kit;

namespace {
constexpr float kNameHeight = 30.0f;
}  // namespace

VideoSponsorActivator& buildSponsorPanel(engine::Device& device, engine::GameObject& parent, engine::Vector2 anchor,
                                          engine::Vector2 offset, engine::Vector2 size) {
    // The extra height is the strip for the app's name: a video 144 high makes a panel of 174. The
    // button hangs from the top edge and the name stands on the bottom one, so they do not
    // overlap.
    engine::GameObject& panel = place(area(device, "PannelloSponsor", parent), anchor, {size.x, size.y + kNameHeight}, offset, anchor);
    auto& fader = panel.addComponent<engine::CanvasGroup>();
    // The panel is active from the end of this function, so it is the fader that hides it and
    // keeps it from taking touches.
    fader.alpha = 0.0f;
    fader.interactable = false;
    fader.blocksRaycasts = false;
    // Switched on only once its parts are set: the activator attaches them
    // when it is shown.
    panel.setActive(false);
    auto& activator = panel.addComponent<VideoSponsorActivator>();
    engine::ui::Button& tap = button(device, "OnClickOpen", panel, "", callOn(engine::Ref<VideoSponsorActivator>(&activator),
                                                                              &VideoSponsorActivator::OnClickOpen),
                                     Style::Secondary);
    place(tap.gameObject(), {0.5f, 1.0f}, size, {0, 0}, {0.5f, 1.0f});
    if (auto* caption = tap.gameObject().getComponentInChildren<engine::Text>(true)) caption->gameObject().setActive(false);
    engine::GameObject& screen = stretch(area(device, "VideoSponsor", tap.gameObject()), 3.0f);
    auto& frames = screen.addComponent<engine::ui::RawImage>();
    // The frames lie over the button, so they must let touches through to it.
    frames.raycastTarget = false;
    engine::Text& name = label(device, "testoNomeApp", panel, "", 20.0f, colors::kLight);
    place(name.gameObject(), {0.5f, 0.0f}, {size.x, kNameHeight}, {0, 0}, {0.5f, 0.0f});
    activator.cg = &fader;
    activator.testoNomeApp = &name;
    activator.schermo = &frames;
    panel.setActive(true);
    return activator;
}

void buildLauncherSponsor(engine::Device& device, engine::GameObject& page) {
    if (!engine::ui::EventSystem::attached(device)) return;
    // Left of the play buttons, between the subtitle and the explanation.
    VideoSponsorActivator& panel = buildSponsorPanel(device, page, {0.0f, 0.0f}, {24, 224}, {256, 144});
    auto& manager = device.createObject("VideoSponsorManager").addComponent<VideoSponsorManager>();
    // The manager shares the activator's parts, so both act on the same panel.
    manager.cg = panel.cg;
    manager.testoNomeApp = panel.testoNomeApp;
    manager.schermo = panel.schermo;
}

}  // namespace scopa
