/*
 * Helpers for the table scene: a label animation run as a coroutine on the label itself, a pointer
 * test by physics ray, and a profile picture download finished in a callback. That callback reads
 * the per-device ProfilePictures hook when the answer arrives, not when the request is sent, so it
 * reaches whichever keeper is set by then.
 */
#include "table/utility.h"

#include <cstddef>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/input/input.h"
#include "engine/physics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/web_client.h"

namespace scopa {

engine::WebRequest profilePictureRequest(std::string url) {
    engine::WebRequest request;
    request.url = std::move(url);
    request.expect = engine::WebBody::Picture;
    // 4 << 20 is 4,194,304 bytes, that is 4 MiB.
    request.maxResponseBytes = std::size_t{4} << 20;
    return request;
}

namespace Utility {
namespace {

constexpr double kSecondiDissolvenza = 2.0;
// Screen pixels the label rises while it fades.
constexpr float kSalita = 60.0f;
constexpr glm::vec2 kPivotImmagineProfilo{0.4f, 0.4f};

// Progress follows summed frame time, not a frame count: 0.5 s in, t is 0.25, alpha 0.75 and the
// rise 15 pixels.
engine::Coroutine saleESvanisce(engine::Text& label) {
    const engine::Vector3 partenza = label.transform().localPosition();
    double trascorso = 0.0;
    while (trascorso < kSecondiDissolvenza) {
        co_await engine::NextFrame{};
        trascorso += label.time().deltaTime;
        // Capped at 1 so a long last frame still ends at exactly alpha 0 and the full rise.
        const float t = static_cast<float>(std::min(trascorso / kSecondiDissolvenza, 1.0));
        label.color.a = 1.0f - t;
        label.transform().setLocalPosition(partenza + engine::Vector3{0.0f, kSalita * t, 0.0f});
    }
}

}  // namespace

void MoveUpAndFadeLabel(engine::Text& label, std::string text) {
    // A fade still running would go on writing alpha and position against the new one.
    label.StopAllCoroutines();
    label.text = std::move(text);
    label.color.a = 1.0f;
    label.StartCoroutine(saleESvanisce(label));
}

bool IsPointerOverCard(engine::Device& device, const engine::CameraView& camera) {
    const engine::Vector2 pointer = engine::Input::of(device).pointerPosition();
    const auto hit = engine::physics::raycast(device, camera.camera().screenPointToRay({pointer.x, pointer.y, 0.0f}));
    if (!hit) return false;
    // The collider may sit on a child of the tagged object, so the search climbs to the root.
    for (const engine::GameObject* object = &hit->collider->gameObject(); object; object = object->parent()) {
        if (object->compareTag("card")) return true;
    }
    return false;
}

void SetProfileImageFromUrl(engine::ui::Image& image, std::string url, bool localPlayer) {
    engine::Device& device = image.device();
    engine::Ref<engine::ui::Image> target(&image);
    engine::webClient(device).send(profilePictureRequest(std::move(url)), image.lifetime(),
                                   [&device, target, localPlayer](const engine::WebResponse& response) {
                                       if (!response.succeeded() || !response.picture || !target) return;
                                       engine::Picture picture = *response.picture;
                                       picture.pivot = kPivotImmagineProfilo;
                                       target->picture = picture;
                                       // An empty std::function throws when called, hence the
                                       // test.
                                       if (const auto& keep = device.statics<ProfilePictures>().keep) keep(picture, localPlayer);
                                   });
}

}  // namespace Utility
}  // namespace scopa
