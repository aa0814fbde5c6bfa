#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "match/falsetta_messages.h"
#include "rules/card_values.h"

namespace engine {
class Device;
}

namespace scopa {

class ComandiFalsetta;
class CustomScripts;

struct ComandiFalsettaStatics {
    engine::Ref<ComandiFalsetta> Instance;
};

// What the table HUD's falsetta controls do: the switch that arms the next
// hand card as a falsetta, the pair that lays or drops a claim, the pair that
// trusts the opponent's falsetta or turns it over, and the result message.
// The controls themselves (UIManager's ButtonBluffa, ButtonConfirmBluff,
// ButtonDenyBluff, BottoneOkCarte, BottoneGIRACarte, BgScelta and
// testoRisultatoBluff) are the table's; this component gives them their
// logic and talks to the table's match controller.
class ComandiFalsetta : public engine::Component {
public:
    // The switch is armed: the next hand card tapped starts a claim.
    bool falsettaNextCall = false;
    // The switch takes a press only while it is not armed, so it disarms
    // only through a cleared selection.
    bool switchPremibile = true;
    // Seconds the result message has left: fully shown above 1, fading
    // through the last second, hidden from 0.
    float count = 0.0f;
    CardId cartaDaGiocare = 0;

    static ComandiFalsetta* Instance(engine::Device& device);

    void Awake() override;
    void Update() override;
    // Update only fades the result message.
    double updateIdleUntil(double frameStep) const override;

    // In the falsetta mode with cards on the table: shows the switch when
    // `visibile`, armed or not. Otherwise the switch hides, unarmed.
    void SetBluffButtonState(bool armato, bool visibile);
    // The switch's press.
    void SwithchFalsetta();
    // A hand card tapped on the local turn in the falsetta mode.
    void SetCartaAskIfFalsetta(CardId carta);
    void ScegliSECalaFalsetta(bool comeFalsetta);
    // Lay the chosen claim (true) or drop it (false).
    void ConfirmBluff(bool conferma);
    void ConfirmFalsetteCarts();
    // Trust the opponent's falsetta (true) or turn it over (false).
    void SetConfirmCards(bool fiducia);
    void SetTextResultBluff(RispostaBluff risposta);

private:
    CustomScripts* controllore();
    void mostraRisultato(float opacita);

    engine::Ref<CustomScripts> controllore_;
};

}  // namespace scopa
