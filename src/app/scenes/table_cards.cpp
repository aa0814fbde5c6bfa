#include "app/scenes/table_cards.h"

#include <string>

#include "app/scenes/card_nudge.h"
#include "app/scenes/scene_pictures.h"
#include "app/scenes/selection_glow.h"
#include "app/scenes/table_art.h"
#include "app/scenes/table_layout.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"

namespace scopa {

void buildTableCards(engine::Device& device, CardsManager& tavolo) {
    using namespace table_layout;
    const engine::Picture faccia = scenePicture(device, ScenePicture::CardFace);
    const engine::Picture dorso = scenePicture(device, ScenePicture::CardBack);
    // Only a table that is drawn shows selections by a halo.
    const engine::Picture alone = scenePicture(device, ScenePicture::CardGlow);
    engine::GameObject& mazzo = device.createObject("Carte");
    // Only a table that is drawn shakes a card tapped too early.
    CardNudge* scossa =
        engine::ui::EventSystem::attached(device) ? &mazzo.addComponent<CardNudge>() : nullptr;
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        // Named by CardId, as scripts and the tap handler know it.
        engine::GameObject& carta = device.createObject("Card" + std::to_string(i + 1), &mazzo);
        carta.setTag("card");
        carta.transform().setPosition(kMazzoFuori);
        // The body comes first: the card raises it to show a pick, and its
        // first child is the face, its second the back. A picture shows
        // from its front only, so the back is turned away from the face and
        // each side shows just when it faces the camera.
        engine::GameObject& corpo = device.createObject("Contenitore", &carta);
        device.createObject("Fronte", &corpo).addComponent<engine::SpriteRenderer>().sprite = faccia;
        engine::GameObject& retro = device.createObject("Retro", &corpo);
        retro.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        retro.addComponent<engine::SpriteRenderer>().sprite = dorso;
        // A card is drawn in its own x-y plane and laid flat by its turn.
        engine::BoxCollider& sagoma = carta.addComponent<engine::BoxCollider>();
        sagoma.size = {kLarghezzaCarta, kAltezzaCarta, kSpessoreCarta};
        // The table state cannot number the cards itself: it sits below the
        // card objects' layer. Each card is built knowing which it is.
        CardProperties& proprieta = carta.addComponent<CardProperties>();
        proprieta.myValue = i + 1;
        if (alone.hasPixels()) {
            // Just behind the face, within the body, so it rises with it.
            engine::GameObject& bagliore = device.createObject("Bagliore", &corpo);
            bagliore.transform().setLocalPosition({0.0f, 0.0f, 0.01f});
            auto& immagine = bagliore.addComponent<engine::SpriteRenderer>();
            immagine.sprite = alone;
            immagine.color.a = 0.0f;
            auto& evidenzia = carta.addComponent<SelectionGlow>();
            evidenzia.card = &proprieta;
            evidenzia.glow = &immagine;
        }
        tavolo.Cards[static_cast<std::size_t>(i)] = &carta;
        if (scossa) scossa->Corpi[static_cast<std::size_t>(i)] = &corpo;
    }
    buildTableArt(device, tavolo);
}

}  // namespace scopa
