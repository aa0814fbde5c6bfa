#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "services/social_client.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

// The profile widget on the start screen: the player's name, the name
// field, the profile picture and the login button.
class FacebookManager : public engine::Component {
public:
    engine::Ref<engine::ui::Image> Immagine;
    engine::Ref<engine::GameObject> ContainerImmagine;
    engine::Ref<engine::Text> testo;
    engine::Ref<engine::ui::InputField> TestoInput;
    engine::Ref<engine::GameObject> BottoneLogga;
    engine::Ref<engine::ui::Image> ImmagineBottone;
    engine::Picture SpriteBottone;

    static FacebookManager* Instance(engine::Device& device);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The login button's action.
    void LoggaInFacebook();
    // Shows and stores the picture of the profile request's answer.
    void ProfilePhotoCallback2(const ::services::GraphResult& result);
    // Stores the user name (from now on the player counts as logged in) and shows it.
    void SetUserName(const std::string& name);
    // The logged-in look: the picture's frame shown, the login button's
    // picture replaced and its button no longer reacting.
    void EnableImageProfillo();

    // The picture the widget shows; none while it shows none.
    const std::optional<engine::Picture>& shownPicture() const { return shown_; }

private:
    void mostraNome(const std::string& name);
    void mostraImmagine(const engine::Picture& picture);

    std::optional<engine::Picture> shown_;
};

// The profile picture file: the data folder's own path with
// "ProfilePocture.png" appended, no separator between, so that it lies next
// to the folder (the name the game has always used; writer and reader build
// it the same way).
std::filesystem::path profilePicturePath(engine::Device& device);
// Stores the user name under "NomeUtente" and "NomeFittizio".
void storeUserName(engine::Device& device, const std::string& name);
// Writes the picture to the profile picture file, replacing any earlier one.
void storeProfilePicture(engine::Device& device, const engine::Picture& picture);

// Set by the start screen: shows its no-connection panel.
// Empty on a device without one, where the refusal is only logged.
struct ProfileHooks {
    std::function<void()> ShowNoConnection;
};

}  // namespace scopa
