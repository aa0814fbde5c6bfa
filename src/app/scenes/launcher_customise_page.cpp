// Page 3 of the start screen, the customisation panel: the table
// backgrounds on the left and the twelve decks on the right, each a
// snapping carousel with arrows beside it, the deck's name under its
// carousel, a download button on the page of each deck not yet on the disk,
// and the confirm button.

#include "app/scenes/anteprime.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/scene_pictures.h"
#include "app/scenes/ui_kit.h"
#include "decks/bottone_download_mazzo.h"
#include "decks/deck_archive_addresses.h"
#include "decks/deck_files.h"
#include "decks/panel_selettore_customizzazione.h"
#include "decks/table_backgrounds.h"
#include "engine/ui/carousel.h"
#include "shell/panel_iniziale.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

constexpr engine::Vector2 kCarosello{430, 320};

// A carousel framed by a dark panel, with an arrow button on either side
// named after it ("SnappaCarte<", "SnappaCarte>").
engine::ui::Carousel& carousel(engine::Device& device, std::string name, engine::GameObject& page, float x) {
    engine::GameObject& frame = place(panel(device, name + "Cornice", page, {0.03f, 0.16f, 0.09f, 1.0f}), {x, 0.52f},
                                      kCarosello + engine::Vector2{12, 12});
    frame.getComponent<engine::ui::Image>()->raycastTarget = false;
    engine::GameObject& view = place(area(device, name, page), {x, 0.52f}, kCarosello);
    // A picture that takes the presses between the pages' own pictures.
    view.addComponent<engine::ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& widget = view.addComponent<engine::ui::Carousel>();
    engine::Ref<engine::ui::Carousel> ref(&widget);
    const float reach = kCarosello.x / 2.0f + 40.0f;
    place(button(device, name + "<", page, "<", [ref] { if (ref) ref->previous(); }, Style::Secondary, 30.0f).gameObject(),
          {x, 0.52f}, {52, 84}, {-reach, 0});
    place(button(device, name + ">", page, ">", [ref] { if (ref) ref->next(); }, Style::Secondary, 30.0f).gameObject(),
          {x, 0.52f}, {52, 84}, {reach, 0});
    return widget;
}

engine::ui::Image& picture(engine::Device& device, std::string name, engine::GameObject& parent) {
    auto& image = area(device, std::move(name), parent).addComponent<engine::ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

// One page per background: the backdrop behind, the felt over most of it.
void backgroundPages(engine::Device& device, engine::ui::Carousel& carosello) {
    auto& anteprime = carosello.gameObject().addComponent<AnteprimaSfondi>();
    for (int i = 0; i < table_backgrounds::kSfondi; ++i) {
        engine::GameObject& pagina = area(device, "Sfondo" + std::to_string(i), carosello.gameObject());
        engine::ui::Image& sfondo = picture(device, "Sfondo", pagina);
        sfondo.preserveAspect = false;
        engine::ui::Image& tappeto = picture(device, "Tappeto", pagina);
        rect(tappeto.gameObject()).stretch(28.0f);
        anteprime.Sfondi.push_back(&sfondo);
        anteprime.Tappeti.push_back(&tappeto);
    }
}

// A downloadable deck's button under its cards: a badge that turns into a
// tick once the deck is in, and its caption.
void downloadButton(engine::Device& device, engine::GameObject& pagina, AnteprimaMazzo& anteprima, int mazzo) {
    engine::GameObject& object =
        place(area(device, "BottoneDownloadMazzo" + std::to_string(mazzo), pagina), {0.5f, 0.0f}, {300, 64}, {0, 40});
    engine::GameObject& disco = place(area(device, "Disco", object), {0.0f, 0.5f}, {60, 60}, {30, 0});
    auto& immagine = disco.addComponent<engine::ui::Image>();
    immagine.picture = scenePicture(device, ScenePicture::DownloadBadge);
    immagine.preserveAspect = true;
    // The caption takes presses too: the whole row is the button.
    auto& fondo = object.addComponent<engine::ui::Image>();
    fondo.shape = engine::ui::Image::Shape::RoundedRectangle;
    fondo.cornerRadius = 30.0f;
    fondo.color = {0.0f, 0.0f, 0.0f, 0.45f};
    engine::Text& didascalia = label(device, "Testo", object, "Scarica il mazzo", 24.0f, colors::kLight, TextAlign::Left, true);
    rect(didascalia.gameObject()).span({0.0f, 0.0f}, {1.0f, 1.0f}, {74, 0}, {12, 0});

    auto& bottone = object.addComponent<BottoneDownloadMazzo>();
    bottone.id = mazzo;
    bottone.Immagine = &immagine;
    bottone.SpriteScaricato = scenePicture(device, ScenePicture::DownloadedBadge);
    auto& pulsante = object.addComponent<engine::ui::Button>();
    pulsante.targetGraphic = &fondo;
    engine::Ref<BottoneDownloadMazzo> ref(&bottone);
    pulsante.onClick.addListener([ref] { if (ref) ref->AvviaDownload(); });
    bottone.Pulsante = &pulsante;
    engine::Ref<AnteprimaMazzo> anteprimaRef(&anteprima);
    engine::Ref<engine::Text> didascaliaRef(&didascalia);
    bottone.onInstallato.addListener([anteprimaRef, didascaliaRef] {
        if (anteprimaRef) anteprimaRef->Mostra();
        if (didascaliaRef) didascaliaRef->text = "Mazzo scaricato";
    });
}

// One page per deck: three of its cards fanned out, and for a downloadable
// deck its download button.
void deckPages(engine::Device& device, engine::ui::Carousel& carosello) {
    for (int mazzo = 0; mazzo < deck_files::kMazzi; ++mazzo) {
        engine::GameObject& pagina = area(device, "Mazzo" + std::to_string(mazzo), carosello.gameObject());
        auto& anteprima = pagina.addComponent<AnteprimaMazzo>();
        anteprima.mazzo = mazzo;
        const bool scaricabile = mazzo >= kPrimoMazzoScaricabile;
        const float y = scaricabile ? 0.64f : 0.5f;
        for (std::size_t i = 0; i < anteprima.Carte.size(); ++i) {
            engine::ui::Image& carta = picture(device, "Carta" + std::to_string(i), pagina);
            const float spread = static_cast<float>(i) - 1.0f;
            place(carta.gameObject(), {0.5f, y}, {130, 195}, {spread * 112.0f, -std::abs(spread) * 8.0f});
            anteprima.Carte[i] = &carta;
        }
        if (scaricabile) downloadButton(device, pagina, anteprima, mazzo);
    }
}

}  // namespace

engine::GameObject& buildCustomisationPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& page = fullPage(device, "PannelliMenu[3]", parts.canvas, "Personalizza");
    backButton(parts, page);
    auto& pannello = page.addComponent<PanelSelettoreCustomizzazione>();

    place(label(device, "TitoloSfondi", page, "Tavolo", 30.0f, colors::kLight, TextAlign::Center, true).gameObject(),
          {0.27f, 0.8f}, {400, 44});
    pannello.SnappaBG = &carousel(device, "SnappaBG", page, 0.27f);
    backgroundPages(device, *pannello.SnappaBG);

    place(label(device, "TitoloMazzi", page, "Carte", 30.0f, colors::kLight, TextAlign::Center, true).gameObject(),
          {0.73f, 0.8f}, {400, 44});
    pannello.SnappaCarte = &carousel(device, "SnappaCarte", page, 0.73f);
    deckPages(device, *pannello.SnappaCarte);
    engine::Text& nome = label(device, "NomeMazzi", page, "", 30.0f, colors::kGold, TextAlign::Center, true);
    place(nome.gameObject(), {0.73f, 0.21f}, {460, 44});
    pannello.NomeMazzi = &nome;

    engine::Ref<PanelSelettoreCustomizzazione> ref(&pannello);
    pannello.SnappaBG->onSettled.addListener([ref](int) { if (ref) ref->SnappatoBG(); });
    pannello.SnappaCarte->onMoveStarted.addListener([ref] { if (ref) ref->IniziaSnappatoCarta(); });
    pannello.SnappaCarte->onSettled.addListener([ref](int) { if (ref) ref->SnappatoCarta(); });
    place(button(device, "ConfermaChiudiCustomizzazion", page, "Conferma",
                 callOn(ref, &PanelSelettoreCustomizzazione::ConfermaChiudiCustomizzazion))
              .gameObject(),
          {0.5f, 0.09f}, {260, 64});
    return page;
}

}  // namespace scopa
