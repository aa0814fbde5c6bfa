#pragma once

#include <functional>
#include <string>

#include "engine/picture.h"
#include "engine/web_request.h"

namespace engine {
class CameraView;
class Device;
class Text;
}  // namespace engine

namespace engine::ui {
class Image;
}

namespace scopa {

// Where downloaded profile pictures are kept for the leaderboards: the
// leaderboard client fills `keep` while it is live (its yourImage for the
// local player, imgOpponent for the opponent). Per device.
struct ProfilePictures {
    std::function<void(const engine::Picture& picture, bool localPlayer)> keep;
};

// The request for a profile picture at `url`, its answer bounded in size.
engine::WebRequest profilePictureRequest(std::string url);

namespace Utility {

// Sets the label's text, shows it fully and fades it out over 2 s while it
// rises, leaving it where it rose to, transparent.
void MoveUpAndFadeLabel(engine::Text& label, std::string text);

// Whether the first object under the pointer, through the camera, is a card
// (carries the tag "card", on itself or its parents).
bool IsPointerOverCard(engine::Device& device, const engine::CameraView& camera);

// Requests the picture at `url`; once it has arrived, puts it on `image`
// (the whole picture, pivot at 0.4 of its size) and hands it to the
// profile-picture keeper as the local player's when `localPlayer`, else as
// the opponent's. A failed request or a body that is no picture changes
// nothing and shows no message. The request ends with the image's object.
void SetProfileImageFromUrl(engine::ui::Image& image, std::string url, bool localPlayer);

}  // namespace Utility
}  // namespace scopa
