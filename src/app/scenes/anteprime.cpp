/*
 * Fills the customisation carousels without blocking the frame: each component first sets a
 * placeholder look, then a coroutine waits for the pictures and swaps them in. Deck pages start
 * their own background read, held in lettura_ until its result is taken; background pages wait for
 * the device's shared table backgrounds instead.
 */
#include "app/scenes/anteprime.h"

#include "app/scenes/scene_pictures.h"
#include "app/scenes/table_art.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/ui/event_system.h"

namespace scopa {
namespace {

constexpr engine::Color kIntera{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kCoperta{0.55f, 0.55f, 0.55f, 1.0f};
constexpr engine::Color kTrasparente{1.0f, 1.0f, 1.0f, 0.0f};

}  // namespace

void AnteprimaMazzo::Mostra() {
    if (!engine::ui::EventSystem::attached(device())) return;
    const std::filesystem::path cartella = RitornaPrepath(device(), mazzo);
    // Until the deck is there its cards lie covered, greyed.
    for (const auto& carta : Carte) {
        if (!carta) continue;
        carta->picture = scenePicture(device(), ScenePicture::CardBack);
        carta->color = kCoperta;
    }
    // An incomplete deck keeps the covered look set above until Mostra is called again.
    if (deck_files::presenti(cartella, mazzo) < deck_files::kFileDelMazzo) return;
    std::vector<std::filesystem::path> files;
    for (const int indice : kFileMostrati) {
        // One file per slot, even where the image is missing, so that files, results and Carte
        // share the same index.
        files.push_back(cartella / (indice < 0 ? deck_files::retro(mazzo) : deck_files::fronte(mazzo, indice)));
    }
    // At most one read may be in progress: an older coroutine left waiting would look at the newer
    // read through lettura_ and could take its result.
    StopAllCoroutines();
    StartCoroutine(leggi(std::move(files)));
}

engine::Coroutine AnteprimaMazzo::leggi(std::vector<std::filesystem::path> files) {
    lettura_ = std::make_unique<engine::PendingPictures>(std::move(files));
    // Checked through the member, so lettura_ must stay set until the wait is over.
    co_await engine::WaitUntil{[this] { return lettura_->ready(); }};
    std::optional<engine::PendingPictures::Result> letto = lettura_->take();
    lettura_.reset();
    if (!letto) co_return;
    for (const std::string& problema : letto->problems) device().log().warning("customisation: " + problema);
    for (std::size_t i = 0; i < Carte.size() && i < letto->pictures.size(); ++i) {
        // A picture that could not be read has no pixels; its card stays covered while the others
        // are shown.
        if (!Carte[i] || !letto->pictures[i].hasPixels()) continue;
        Carte[i]->picture = std::move(letto->pictures[i]);
        Carte[i]->color = kIntera;
    }
}

void AnteprimaSfondi::Start() {
    if (!engine::ui::EventSystem::attached(device())) return;
    // A picture not yet read would draw as a plain white box: the frame
    // shows through until the backgrounds are in.
    for (auto* immagini : {&Sfondi, &Tappeti}) {
        for (const auto& immagine : *immagini) {
            if (immagine) immagine->color = kTrasparente;
        }
    }
    StartCoroutine(attendi());
}

engine::Coroutine AnteprimaSfondi::attendi() {
    // The read is shared by the device and may already be done. Until it is, the images stay
    // transparent.
    co_await engine::WaitUntil{[this] { return tableBackgrounds(device()).has_value(); }};
    const TableBackgrounds sfondi = *tableBackgrounds(device());
    const auto mostra = [](std::vector<engine::Ref<engine::ui::Image>>& immagini, const std::vector<engine::Picture>& lette) {
        // The shorter list sets the limit: images beyond the pictures read stay transparent.
        for (std::size_t i = 0; i < immagini.size() && i < lette.size(); ++i) {
            if (!immagini[i]) continue;
            immagini[i]->picture = lette[i];
            immagini[i]->color = kIntera;
        }
    };
    mostra(Sfondi, sfondi.sfondi);
    mostra(Tappeti, sfondi.tappeti);
}

}  // namespace scopa
