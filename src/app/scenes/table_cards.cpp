#include "app/scenes/table_cards.h"

#include <string>

#include "app/scenes/table_art.h"
#include "app/scenes/table_layout.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/ui/sprite_renderer.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"

namespace scopa {

void buildTableCards(engine::Device& device, CardsManager& tavolo) {
    using namespace table_layout;
    engine::GameObject& mazzo = device.createObject("Carte");
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        engine::GameObject& carta = device.createObject("Carta" + std::to_string(i + 1), &mazzo);
        carta.transform().setPosition(kMazzoFuori);
        // The body comes first: the card raises it to show a pick, and its
        // first child is the face, its second the back.
        engine::GameObject& corpo = device.createObject("Contenitore", &carta);
        device.createObject("Fronte", &corpo).addComponent<engine::SpriteRenderer>();
        device.createObject("Retro", &corpo).addComponent<engine::SpriteRenderer>();
        // A card is drawn in its own x-y plane and laid flat by its turn.
        engine::BoxCollider& sagoma = carta.addComponent<engine::BoxCollider>();
        sagoma.size = {kLarghezzaCarta, kAltezzaCarta, kSpessoreCarta};
        // The table state cannot number the cards itself: it sits below the
        // card objects' layer. Each card is built knowing which it is.
        carta.addComponent<CardProperties>().myValue = i + 1;
        tavolo.Cards[static_cast<std::size_t>(i)] = &carta;
    }
    buildTableArt(device, tavolo);
}

}  // namespace scopa
