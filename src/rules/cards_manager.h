#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/picture.h"
#include "rules/card_art_port.h"
#include "rules/card_values.h"

namespace scopa {

class CardsManager;

// What outlives one table: the running total, the bot's settings for the
// current game and the table state now in play. One per device
// (CardsManager::statics), never shared by a master and a guest in one
// process.
struct CardsManagerStatics {
    engine::Ref<CardsManager> Instance;
    int TotalScore = 0;
    bool FakeIARejectMatch = false;
    float PercentageSuccesIa = 0.0f;
    float MinRangeIA = 20.0f;
    float MaxRangeIA = 80.0f;
};

// The shared table state: both hands, the table, the undealt deck, both
// capture piles, the scopa and falsetta counters and the last capturer.
// "Master" fields belong to the local player and "Opponent" ones to the
// other, on every device. The match controller moves cards between the
// lists; the results panel reads them at the end.
class CardsManager : public engine::Component {
public:
    static constexpr int kNessunaPresa = -1;
    static constexpr int kPresaMaster = 1;
    static constexpr int kPresaOpponent = 2;

    static CardsManagerStatics& statics(engine::Device& device) { return device.statics<CardsManagerStatics>(); }
    // The table state of the running table scene, or null before one starts
    // (or after it is gone).
    static CardsManager* Instance(engine::Device& device) { return statics(device).Instance.get(); }

    void Start() override;

    // Removes the card from whichever hand holds it; a card in neither hand
    // (on the table, say) changes nothing.
    void RemoveFromHands(CardId CartaGiocata);
    // A new game hides the results of the previous one.
    void StartGame();
    // Opens the results panel once per game: the panel scores the game when
    // it opens, so a second call must not open it again.
    void EndGame();
    // The back key's action: shows the exit confirmation, or hides it.
    void voidChiamatoUscita();

    // Card art. Each card object's first child is its graphic node, whose
    // first child holds the face and second the back. The face of card
    // object `indiceFile` (CardId - 1); an index outside 0 to 39 changes
    // nothing.
    void AssegnaSpriteFront(const engine::Picture& picture, int indiceFile);
    void AssegnaSpriteBack(const engine::Picture& picture);
    // Puts SpriteDeck1[i] and SpriteBack1 into the first and second child of
    // each card object itself.
    void AssegnaGraficaCarte();

    bool gameEnded = false;

    std::vector<CardId> CarteMaster;
    std::vector<CardId> CarteOpponent;
    // In order of arrival.
    std::vector<CardId> CarteTavolo;
    // The last element is dealt first. Filled on the master client only.
    std::vector<CardId> CarteMazzoRimanenti;
    // In order of capture: the played card, then the cards it took.
    std::vector<CardId> VinteCarteMaster;
    std::vector<CardId> VinteCarteOpponent;

    // The cards in each pile that went there face down on a trusted
    // falsetta: the other player never saw them.
    std::vector<CardId> CoveredCardsMaster;
    std::vector<CardId> CoveredCardsOpponent;

    int ScopeMaster = 0;
    int ScopeOpponent = 0;
    // A scopa booked while a falsetta waits for its answer: 0 none,
    // kPresaMaster or kPresaOpponent.
    int ScopaPrenota = 0;
    int PuntiBluffMaster = 0;
    int PuntiBluffOpponent = 0;
    // Points set off for a score indicator and not yet credited to the
    // counters above: the end of the game waits for them, so that every
    // point won counts in the results on every device.
    int PuntiInArrivo = 0;
    // A point set off has arrived: a scopa adds 1 to the player's scope
    // (whatever `points` is), anything else adds `points` to the player's
    // falsetta points. Returns what that player's score indicator shows,
    // scope and falsetta points together.
    int AccreditaPunti(int points, bool toLocal, bool scopa);
    int LastPresa = kNessunaPresa;

    // Scene content, wired by the scene that builds the table.
    engine::Ref<engine::GameObject> ExitPanel;
    engine::Ref<engine::GameObject> EndGamePanel;
    // The results panel's visible body, kept hidden until its sequence has
    // filled it.
    engine::Ref<engine::GameObject> EndGameContainer;
    engine::Ref<engine::GameObject> ConnectingPanel;
    // Index 0 for the local player's scopa banner, 1 for the opponent's.
    std::array<engine::Ref<engine::GameObject>, 2> AnimazioniScopa;
    // Index CardId - 1.
    std::array<engine::Ref<engine::GameObject>, kCarteNelMazzo> Cards;
    // Cards found in the overflow table slots, waiting for a free slot.
    std::vector<engine::Ref<engine::GameObject>> ListaCarteDaRiordinareSuTavolo;
    engine::Ref<engine::GameObject> ScrittaSeleziona;
    engine::Ref<engine::GameObject> Scritte;
    engine::Ref<engine::GameObject> NomeAvversario;
    engine::Ref<engine::GameObject> CarteRimanenti;

    bool SkipInitAtStart = false;
    bool HavetoInitCard = true;
    // Scene-set faces, index CardId - 1, for AssegnaGraficaCarte.
    std::array<engine::Picture, kCarteNelMazzo> SpriteDeck1;
    // The back loaded when the table started; none when it came by request.
    std::optional<engine::Picture> SpriteBack1;
    // The card-art loader on this object, while it is live.
    CardArtPort* Grafica = nullptr;
};

}  // namespace scopa
