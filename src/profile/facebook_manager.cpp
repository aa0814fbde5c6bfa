/*
 * The profile widget is kept in step with the name and picture stored on the device. Start picks
 * the guest or the logged-in look by whether a name is stored under kNomeUtenteKey. SetUserName
 * and ProfilePhotoCallback2 change both the screen and the storage, so that a later Start can
 * restore them. Other code reaches the current widget through a per-device slot that Awake fills
 * and OnDestroy empties.
 */
#include "profile/facebook_manager.h"

#include <memory>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/png.h"
#include "engine/ui/button.h"
#include "online/pref_keys.h"
#include "profile/playfab.h"
#include "rules/constant_variables.h"
#include "scoring/running_total.h"

namespace scopa {
namespace {

struct FacebookManagerStatics {
    engine::Ref<FacebookManager> Instance;
};

}  // namespace

std::filesystem::path profilePicturePath(engine::Device& device) {
    // The name is joined as a plain string: a data path of "/data/app" gives
    // "/data/appProfilePocture.png". Joining with the path operator / would insert a separator and
    // so point at a different file.
    return device.files().persistentDataPath().string() + "ProfilePocture.png";
}

void storeUserName(engine::Device& device, const std::string& name) {
    device.prefs().setString(kNomeUtenteKey, name);
    device.prefs().setString(kNomeFittizioKey, name);
    device.prefs().save();
}

void storeProfilePicture(engine::Device& device, const engine::Picture& picture) {
    // A picture without image data has nothing to write, and any earlier file stays in place.
    if (!picture.image) return;
    std::string error;
    // A failed write is only logged. The caller's picture stays on screen, but the next Start has
    // no new file to read.
    if (!engine::writePng(profilePicturePath(device), *picture.image, error)) device.log().warning("profile picture: " + error);
}

FacebookManager* FacebookManager::Instance(engine::Device& device) { return device.statics<FacebookManagerStatics>().Instance.get(); }

void FacebookManager::Awake() { device().statics<FacebookManagerStatics>().Instance = this; }

void FacebookManager::OnDestroy() {
    auto& statics = device().statics<FacebookManagerStatics>();
    // The slot is emptied only by the widget it points to. If another widget's Awake has already
    // replaced this one, clearing it here would lose the newer widget.
    if (statics.Instance.get() == this) statics.Instance = nullptr;
}

void FacebookManager::Start() {
    engine::Prefs& prefs = device().prefs();
    const std::string userName = prefs.getString(kNomeUtenteKey);
    if (userName.empty()) {
        std::string nickname = prefs.getString(kNomeFittizioKey);
        // A random name is drawn only when none is stored, and it is saved straight away, so a
        // guest keeps the same name on later starts.
        if (nickname.empty()) nickname = ConstantVariables::RandomPlayerName(device().random());
        prefs.setString(kNomeFittizioKey, nickname);
        prefs.save();
        mostraNome(nickname);
        return;
    }
    std::string error;
    // A missing or unreadable file just leaves the picture out; the login look and the name below
    // still apply, because they depend on the stored name alone.
    if (auto image = engine::readPng(profilePicturePath(device()), error)) {
        mostraImmagine(engine::Picture::whole(std::make_shared<const engine::Image>(std::move(*image)), "ProfilePocture.png"));
    }
    EnableImageProfillo();
    mostraNome(userName);
    prefs.setString(kNomeFittizioKey, userName);
    prefs.save();
}

void FacebookManager::LoggaInFacebook() {
    if (!device().facts().isNetworkReachable()) {
        if (const auto& show = device().statics<ProfileHooks>().ShowNoConnection) {
            show();
        } else {
            device().log().info("login: no connection");
        }
        return;
    }
    if (Playfab* playfab = Playfab::instance(device())) playfab->LoginWithFacebook();
}

void FacebookManager::ProfilePhotoCallback2(const ::services::GraphResult& result) {
    // An answer with an error or without a picture changes nothing: the shown picture, the stored
    // file and the login button stay as they were.
    if (!result.Error.empty() || !result.Texture) return;
    mostraImmagine(*result.Texture);
    EnableImageProfillo();
    storeProfilePicture(device(), *result.Texture);
}

void FacebookManager::SetUserName(const std::string& name) {
    storeUserName(device(), name);
    mostraNome(name);
}

void FacebookManager::EnableImageProfillo() {
    if (ContainerImmagine) ContainerImmagine->setActive(true);
    if (ImmagineBottone) ImmagineBottone->picture = SpriteBottone;
    if (BottoneLogga) {
        // Only the Button component is disabled; BottoneLogga itself is not deactivated.
        if (auto* button = BottoneLogga->getComponent<engine::ui::Button>()) button->setEnabled(false);
    }
}

void FacebookManager::mostraNome(const std::string& name) {
    if (testo) testo->text = name;
    if (TestoInput) TestoInput->setText(name);
}

void FacebookManager::mostraImmagine(const engine::Picture& picture) {
    // The picture is remembered even when no image is attached, so shownPicture() reports it
    // either way.
    shown_ = picture;
    if (Immagine) {
        Immagine->picture = picture;
        Immagine->color = engine::kWhite;
    }
}

}  // namespace scopa
