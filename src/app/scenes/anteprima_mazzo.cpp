/*
 * Fills a deck page's images in one synchronous pass: the deck's own pictures when its files are
 * complete, the shared card back in grey otherwise. Calling Mostra again after an install replaces
 * the covered cards.
 */
#include "app/scenes/anteprima_mazzo.h"

#include "app/scenes/scene_pictures.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/ui/event_system.h"

namespace scopa {

void AnteprimaMazzo::Mostra() {
    // Headless devices never draw, so they read no picture.
    if (!engine::ui::EventSystem::attached(device())) return;
    const std::string cartella = RitornaPrepath(device(), mazzo);
    // All or nothing: with one file short, no deck picture is read and each slot stays covered.
    const bool completo = deck_files::presenti(cartella, mazzo) == deck_files::kFileDelMazzo;
    const engine::Picture coperta = scenePicture(device(), ScenePicture::CardBack);
    for (std::size_t i = 0; i < Carte.size(); ++i) {
        if (!Carte[i]) continue;
        engine::ui::Image& carta = *Carte[i];
        std::optional<engine::Picture> propria;
        if (completo) {
            // A negative index means the back: 0, 29, -1 reads two fronts, then the back.
            const int indice = kFileMostrati[i];
            const std::string file = indice < 0 ? deck_files::retro(mazzo) : deck_files::fronte(mazzo, indice);
            propria = LoadPNG(device(), engine::Files::join(cartella, file).string());
        }
        // Until the deck is there its cards lie covered, greyed.
        carta.picture = propria.value_or(coperta);
        // Even in a complete deck, a picture that did not load leaves its slot covered.
        carta.color = propria ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{0.55f, 0.55f, 0.55f, 1.0f};
    }
}

}  // namespace scopa
