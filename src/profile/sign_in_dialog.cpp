/*
 * Shows and hides the sign-in window as the social client reports its screen opening or closing,
 * and passes the typed fields back to that client. Awake registers the callback and then applies
 * the state already in force; OnDestroy takes the callback away. One flag, registering_, decides
 * between the log-in and sign-up layouts, and Update copies the client's busy or refusal state
 * into the message line.
 */
#include "profile/sign_in_dialog.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "profile/sign_in_texts.h"
#include "services/social_client.h"

namespace scopa {
namespace {

std::string textOf(const engine::Ref<engine::ui::InputField>& field) { return field ? field->text() : std::string(); }

}  // namespace

void SignInDialog::Awake() {
    ::services::SocialClient::of(device()).onSignInScreen = [this](bool open) { mostra(open); };
    // A screen opened before this Awake is picked up here, since the callback was not yet set
    // then.
    mostra(::services::SocialClient::of(device()).signInScreen().open);
}

// The callback holds a bare this, so it must not outlive the dialog.
void SignInDialog::OnDestroy() { ::services::SocialClient::of(device()).onSignInScreen = nullptr; }

void SignInDialog::mostra(bool open) {
    if (Finestra) Finestra->setActive(open);
    if (!open) return;
    // Each opening starts at log-in, even if the last one ended in sign-up.
    registering_ = false;
    // A password is never left in a field once the screen has closed and opened again.
    if (CampoPassword) CampoPassword->setText("");
    mostraModo();
}

void SignInDialog::mostraModo() {
    if (RigheRegistrazione) RigheRegistrazione->setActive(registering_);
    if (Titolo) Titolo->text = registering_ ? "Crea un account" : "Accedi";
}

double SignInDialog::updateIdleUntil(double) const { return engine::kNoWork; }

void SignInDialog::Update() {
    const auto& screen = ::services::SocialClient::of(device()).signInScreen();
    if (!screen.open || !Messaggio) return;
    const bool italian = device().facts().systemLanguage() == engine::SystemLanguage::Italian;
    if (screen.busy) {
        Messaggio->text = signInWaitingText(italian);
    } else {
        Messaggio->text = screen.refusal ? signInRefusalText(*screen.refusal, italian) : std::string();
    }
}

// While signing up, the first press only returns to the log-in layout; the next one submits.
void SignInDialog::Accedi() {
    if (registering_) {
        registering_ = false;
        mostraModo();
        return;
    }
    ::services::SocialClient::of(device()).submitLogin(textOf(CampoEmail), textOf(CampoPassword));
}

void SignInDialog::Registrati() {
    if (!registering_) {
        registering_ = true;
        mostraModo();
        return;
    }
    ::services::SocialClient::of(device()).submitRegistration(textOf(CampoNome), textOf(CampoCognome), textOf(CampoEmail),
                                                              textOf(CampoPassword));
}

void SignInDialog::Annulla() { ::services::SocialClient::of(device()).cancelSignIn(); }

}  // namespace scopa
