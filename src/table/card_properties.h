#pragma once

#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "table/card_sound.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class CardProperties;

// How a card shows that the player may pick it (Candidata, rocking) or has
// picked it (Scelta, raised and still).
enum class AnimazioneSelezione : int { Nessuna = 0, Candidata = 1, Scelta = 2 };

// The lists every card of a device shares.
struct CardPropertiesStatics {
    // Every live card, so that the table hold can reach all pending waits.
    std::vector<engine::Ref<CardProperties>> CardsList;
    // Cards with a move scheduled or under way; the match waits for it to
    // empty before it goes on. A destroyed card leaves an empty entry behind
    // until NessunaCartaInMovimento sweeps it.
    std::vector<engine::Ref<CardProperties>> ListaAnimazioni;
};

// One of the 40 cards on the table. The match logic never moves a card
// itself: it names a destination and an orientation, at once or after a
// delay, and the card glides and turns towards them every frame at constant
// speeds, snapping once within 0.2 units or degrees. A card at rest, or
// chosen and held still, takes itself off the frame loop until one of the
// calls below gives it somewhere to go.
class CardProperties : public engine::Component {
public:
    // The card's CardId, given by the table state; -1 until then.
    int myValue = -1;
    // Set through the calls below, which wake a card at rest.
    engine::Vector3 destination{0.0f};
    engine::Quaternion Angledestination = glm::identity<engine::Quaternion>();
    float velMovimento = 45.0f;            // units per second
    float velRotazione = 600.0f;           // degrees per second
    float velAnimazioneRotazione = 150.0f; // degrees per second, while rocking
    AnimazioneSelezione AttivaAnimazioneSelezione = AnimazioneSelezione::Nessuna;
    // The card's visual body: its first child holds the face picture and the
    // second the back, so raising it raises the whole card picture. Found as
    // the card's first child on first use when the scene leaves it unset.
    engine::Ref<engine::GameObject> Contenitore;
    bool AvantiAnimazioneSceglimi = false;

    void Start() override;
    void Update() override;
    // Of a glide or a rock only the card's leaving ListaAnimazioni, on
    // arrival, matters to the game between two frames that run: skipped
    // frames replay the rest.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;
    void OnDestroy() override;

    // Schedules a move after `delay` seconds. The card joins ListaAnimazioni
    // at once unless `spostamentoTavolo` is set, and again when the move
    // begins if it is missing by then.
    void SetDesination(engine::Vector3 position, float delay, bool spostamentoTavolo = false,
                       SuonoCarta suono = SuonoCarta::Nessuno);
    // Schedules a turn to the Euler angles after `delay` seconds.
    void SetOrientation(engine::Vector3 angles, float delay);
    void ForceDestination(engine::Vector3 position);
    void ForceOrientation(engine::Vector3 angles);
    // Changes only the target: the card turns there at velRotazione.
    void ForceDirOrientation(engine::Vector3 angles);
    void SetAnimationSelect(AnimazioneSelezione look);
    void GiraSopra();
    void GiraSotto();

    // This card's pending waits: ended (the moves and turns then happen on
    // the next frame, they are not cancelled) or set to t seconds from now.
    void StopCorutineCard();
    void SetTimeCorutineCard(float t);
    static void StopAllCorutineCards(engine::Device& device);
    static void SetTimeAllCorutineCards(engine::Device& device, float t);

    // A wait of 5 s on the direction countdown that a tap can cut short.
    void StartCount();
    void tappedWaitForSecondsOrTap();

    // Drops destroyed cards from ListaAnimazioni and answers whether no card
    // is left moving: what the match waits on before it goes on.
    static bool NessunaCartaInMovimento(engine::Device& device);
    // A move of this card is scheduled and has not begun yet. A card that
    // has reached one place and waits to leave for the next (the deck of a
    // deal, before it goes off the table) is off ListaAnimazioni meanwhile.
    bool MossaInAttesa() const { return mosseInAttesa_ > 0; }
    // No card moves, and none waits to.
    static bool TutteLeCarteFerme(engine::Device& device);

private:
    engine::Coroutine DelayDestination(engine::Vector3 position, float delay, SuonoCarta suono);
    engine::Coroutine DelayOrientation(engine::Quaternion target, float delay);
    engine::Coroutine WaitForSecondsOrTap(float seconds);

    void rock();
    void glide();
    // Turns towards Angledestination; whether it is there.
    bool turn(float dt);
    // Whether the next Update would find nothing to do: chosen and held
    // still, or at rest with no move pending.
    bool fermo() const;
    // Back on the frame loop: the card has somewhere to go.
    void sveglia() { resumeUpdates(); }
    void entraInListaAnimazioni();
    void esceDaListaAnimazioni();
    engine::GameObject* contenitore();
    void mostraScrittaSeleziona(bool visible);

    // Delayed moves scheduled whose wait has not ended.
    int mosseInAttesa_ = 0;
    float countdownDirezione_ = 0.0f;
    float countdownOrientamento_ = 0.0f;
    // Where glide last left the card at rest. Most of the 40 cards are idle
    // most of the time, and a resting card then costs a comparison instead
    // of a walk up the transform hierarchy. Only this component moves its
    // card, so the transform still matches while these do.
    bool resting_ = false;
    // Whether ListaAnimazioni holds this card; only this component adds or
    // removes its own entry (a destroyed card's entry is swept by others).
    bool inListaAnimazioni_ = false;
    engine::Vector3 restPosition_{0.0f};
    engine::Quaternion restRotation_ = glm::identity<engine::Quaternion>();
    // What the last snap of the turn wrote, and from what: the same inputs
    // snap to the same rotation, so the turn need not be worked out again.
    struct Snap {
        engine::Quaternion target;
        engine::Quaternion local;
        engine::Quaternion parentRotation;
    };
    std::optional<Snap> snapped_;
};

}  // namespace scopa
