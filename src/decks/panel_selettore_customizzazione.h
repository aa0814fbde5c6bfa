#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/carousel.h"
#include "engine/ui/text.h"

namespace scopa {

// The customisation page of the start screen: a carousel of table
// backgrounds and one of the twelve decks, the deck's name in capitals under
// it. A carousel's choice is stored the moment it comes to rest on a page
// (a deck only when it may be chosen, see ListaAbilitati), not on confirm, so
// leaving the page any other way keeps it. The table reads both choices the
// next time it starts. The carousels' events are bound in the scene.
class PanelSelettoreCustomizzazione : public engine::Component {
public:
    engine::Ref<engine::ui::Carousel> SnappaBG;
    engine::Ref<engine::ui::Carousel> SnappaCarte;
    engine::Ref<engine::Text> NomeMazzi;

    static PanelSelettoreCustomizzazione* Instance(engine::Device& device);
    // "NAPOLETANE" for deck 1; empty outside 0 to 11.
    static std::string NomeMazzo(int mazzo);

    void Awake() override;
    // Both carousels on the stored pages, the stored deck's name shown.
    void Start() override;
    void OnDestroy() override;

    // The background carousel has come to rest.
    void SnappatoBG();
    // The deck carousel has begun to move: no name while it does.
    void IniziaSnappatoCarta();
    // The deck carousel has come to rest (also after a download ends).
    void SnappatoCarta();
    // The confirm button: back to the main page, unless the deck shown
    // cannot be chosen yet.
    void ConfermaChiudiCustomizzazion();
    // Shows the name of deck 0 to 11; any other index leaves the text as it is.
    void SetNome(int mazzo);
};

}  // namespace scopa
