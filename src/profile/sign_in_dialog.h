#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace scopa {

// The sign-in stand-in's screen, drawn over the game while a social login
// waits on it: e-mail and password to log in, or a first and last name too
// to sign up. It opens and closes when the sign-in client says, tells the
// client's refusals in its own words (Italian or English, by the device's
// language), and hands what the player typed to the client.
class SignInDialog : public engine::Component {
public:
    // The dialog's body, shown while the screen is open.
    engine::Ref<engine::GameObject> Finestra;
    engine::Ref<engine::ui::InputField> CampoEmail;
    engine::Ref<engine::ui::InputField> CampoPassword;
    engine::Ref<engine::ui::InputField> CampoNome;
    engine::Ref<engine::ui::InputField> CampoCognome;
    // The name fields, shown only to sign up.
    engine::Ref<engine::GameObject> RigheRegistrazione;
    engine::Ref<engine::Text> Titolo;
    engine::Ref<engine::Text> Messaggio;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Update only shows the sign-in screen's message.
    double updateIdleUntil(double frameStep) const override;

    // The buttons: log in with what is typed; switch to signing up, or sign
    // up when already there; give up.
    void Accedi();
    void Registrati();
    void Annulla();

    bool registering() const { return registering_; }

private:
    void mostra(bool open);
    void mostraModo();

    bool registering_ = false;
};

}  // namespace scopa
