#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/carousel.h"
#include "engine/ui/text.h"
#include "rules/card_values.h"
#include "rules/constant_moves.h"

namespace engine {
class GameObject;
}

namespace scopa {

// A strip of card pictures in a horizontal snapping carousel: the row of one
// move in the move history (filled by ContainerMosseManager), or on its own
// the cards captured so far by one side, filled each time it is shown. Each
// picture is copied from the card object's face at that moment, so the strip
// shows the deck the table shows.
class VisualizzaElencoCarte : public engine::Component {
public:
    // When set, the strip fills itself with captured cards each time it is
    // shown: the local player's (IsMain) or the opponent's.
    bool IsAllCards = true;
    bool IsMain = false;
    // Scene content: where the pictures go, the template of one (an object
    // with an image), the carousel that holds them and the row's line.
    engine::Ref<engine::GameObject> Contenitore;
    std::string PrefabImmagine;
    engine::Ref<engine::ui::Carousel> horizontal;
    engine::Ref<engine::Text> DescrizioneMossa;

    // How long DelayJoin waits before the carousel takes in new pictures.
    static constexpr double kAttesaJoin = 0.1;

    void OnEnable() override;

    // "Mossa ", "Tua " or "Avversaria ", then the text of the move's kind
    // (nothing for the end-of-game sweep and any kind with no text).
    static std::string Descrizione(const ConstantMoves& mossa);

    void InizializzaMossa(const ConstantMoves& mossa);
    void ValorizzaCarte();
    void CreaListaCarte(const std::vector<CardId>& carte);
    void ClearImages();
    // After kAttesaJoin, the carousel lays its pages out again, from the
    // first, taking in the pictures just made.
    engine::Coroutine DelayJoin();
};

}  // namespace scopa
