#pragma once

#include <array>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "engine/ui/text.h"
#include "match/match_ports.h"
#include "engine/ui/image.h"

namespace engine {
class Device;
}

namespace scopa {

class CustomScripts;
class GameManager;
class ManagerPointer;

struct ManagerPointerStatics {
    engine::Ref<ManagerPointer> Instance;
};

// Which clock runs (IsMyTurnToCunt).
enum class OrologioAttivo : int { Nessuno = 0, Mio = 1, Avversario = 2 };

// The table's turn clocks and its tap handling. Each device times the turn
// owner on its own; nothing of the clock travels between peers. When the
// local player's time runs out it plays the bot's choice for them, and when
// the running clock is far past its end (in practice the opponent's, whose
// move never arrived) the device leaves the match. Taps on the table become
// card picks for the local match controller. The controller reaches it as
// the device's TurnClockPort while it is live.
class ManagerPointer : public engine::Component, public TurnClockPort {
public:
    static constexpr int kIndiceMio = 0;
    static constexpr int kIndiceAvversario = 1;
    // Whole seconds past the end of a turn after which the peer counts as gone.
    static constexpr int kSecondiDiGrazia = 45;
    static constexpr float kDistanzaMassimaTocco = 100.0f;
    static constexpr double kAttesaPrimaDiUscire = 0.01;
    static constexpr int kNessunaCarta = -1;

    // A table object that must stay idle sets this in the scene.
    bool NotInGame = false;
    engine::Ref<GameManager> Managerr;
    int MosseAuto = 0;
    // The forced moves in a row after which the player is removed for
    // inactivity; the default amounts to no limit.
    int MosseAutoMax = 999992;
    // Index 0 the local player's clock, 1 the opponent's: images with a
    // radial fill that shows the share of the turn left.
    std::array<engine::Ref<engine::ui::Image>, 2> ImmaginiContatoriTempo;
    std::array<engine::Ref<engine::Text>, 2> TestiContatoriTempo;
    float TimeTurno = 30.0f;
    float ContaTurno = 0.0f;
    // A move or deal sent by this device still waits for its answer.
    bool aspettoRitorno = false;
    float ContaTurnoFix = 0.0f;
    OrologioAttivo IsMyTurnToCunt = OrologioAttivo::Nessuno;
    engine::Ref<CustomScripts> mioSegnalatore;

    static ManagerPointer* Instance(engine::Device& device);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The running clock matters to the game only when it forces a move or
    // gives up on the peer; the rest is its picture.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

    // TurnClockPort.
    void StartCronometro(bool Mio) override;
    void StopCronometro() override;
    void StartConteggioControllo() override;
    void ConfirmRitornoControllo() override;
    void ResetMosseAuto() override { MosseAuto = 0; }
    void SetSegnalatore(CustomScripts* controller) override;

    void ResetCronometro();
    void ActionTurn();
    // Neither the results panel nor the opponent-disconnected panel shows.
    bool ChechIfInGame() const;
    void ForzaTurno();

    // A tap on the table at a screen position.
    void ActionButtonPressed(engine::Vector2 posizioneSchermo);
    void AzioneCarta(int carta);
    // The local match controller, looked up when not yet known; null, logged
    // with `id`, when there is none, and then the match is abandoned if
    // `raiseerror`.
    CustomScripts* AssegnaSegnalatore(int id, bool raiseerror);

    void AskRematch();
    // The table's exit: an interstitial first, then the leave.
    void EsciStanza();
    // The waiting screen's exits: no interstitial.
    void EsciStanzaMatchMaking();
    void LeaveRoom();
    // A debug control: any match controller of the scene asked to deal at
    // once, without the ready handshake (only the master client deals).
    void TestStart();

private:
    engine::Coroutine ActualLeave();
    void aggiornaOrologio(int indice, int secondiRimasti);
    // The opponent's link is lost and its seat held for it.
    bool avversarioAssente() const;
    int indiceOrologio() const { return IsMyTurnToCunt == OrologioAttivo::Mio ? kIndiceMio : kIndiceAvversario; }
    bool orologioMostrato(int indice) const;
    void abbandona();
    void mostraInterstitial();
    int cartaSotto(engine::Vector2 posizioneSchermo) const;
};

}  // namespace scopa
