/*
 * Builds the end-of-match panel as a tree of interface objects and hands pointers to them to one
 * MenuEndgame. Texts that depend on the result are made empty here; the row names, button captions
 * and "tu" are fixed. Places inside the body are fractions of its 840 by 660 pixels, counted from
 * the bottom. Siblings made later lie over earlier ones, so backgrounds come before the text on
 * them. The two buttons act through MenuEndgame and ManagerPointer.
 */
#include "app/scenes/results_panel.h"

#include <array>
#include <string>

#include "app/scenes/scene_pictures.h"
#include "app/scenes/ui_kit.h"
#include "online/manager_pointer.h"
#include "scoring/menu_endgame.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// Column positions are fractions of the body's width of 840: about 227, 479 and 697 pixels. The
// row step is a fraction of its height of 660: 0.06 is 39.6 pixels, so cells 40 high just about
// touch.
constexpr float kColonnaVoci = 0.27f;
constexpr float kColonnaMia = 0.57f;
constexpr float kColonnaAvversario = 0.83f;
constexpr float kPrimaRiga = 0.68f;
constexpr float kPassoRighe = 0.06f;

// The score rows as they read on the panel: coins, primiera, settebello,
// cards, scope, then (in the falsetta mode) the falsetta points, then the total.
constexpr std::array<const char*, kScoreRows - 1> kVoci{"Denari", "Primiera", "Settebello", "Carte", "Scope"};

engine::Text& cella(engine::Device& device, std::string nome, engine::GameObject& riga, float colonna, float y,
                    bool grassetto = true) {
    engine::Text& testo = label(device, std::move(nome), riga, "", 28.0f, colors::kLight, TextAlign::Center, grassetto);
    place(testo.gameObject(), {colonna, y}, {160, 40});
    return testo;
}

}  // namespace

engine::GameObject& buildResultsPanel(engine::Device& device, engine::GameObject& canvas) {
    engine::GameObject& risultati = dialog(device, "EndGamePanel", canvas, {0.0f, 0.0f, 0.0f, 0.45f});
    // Switched off before the component goes on, so that it opens only when
    // the game ends.
    risultati.setActive(false);
    MenuEndgame& menu = risultati.addComponent<MenuEndgame>();
    engine::GameObject& corpo = place(panel(device, "Container", risultati), {0.5f, 0.5f}, {840, 660});
    menu.Container = &corpo;

    // The local player's column stands out: a light band behind it from the
    // name down to the total, and "tu" under the name.
    // No border: a panel's border is drawn under its whole body, which would
    // show through a translucent one.
    engine::GameObject& colonnaMia = place(panel(device, "ColonnaMia", corpo, {0.95f, 0.77f, 0.28f, 0.14f}, false),
                                           {kColonnaMia, 0.505f}, {200, 400});
    // The band is only decoration, so it must not catch touches meant for what shares its area.
    colonnaMia.getComponent<engine::ui::Image>()->raycastTarget = false;
    place(label(device, "Tu", corpo, "tu", 18.0f, colors::kGold).gameObject(), {kColonnaMia, 0.728f}, {160, 26});

    engine::GameObject& fascia = place(area(device, "Fascia", corpo), {0.5f, 0.895f}, {540, 96});
    menu.ImmagineBox = &fascia.addComponent<engine::ui::Image>();
    // The position in this list carries the meaning: 0 is the win, 1 the loss, 2 the draw. Keep
    // that order.
    menu.StatoBox = {scenePicture(device, ScenePicture::BannerWin), scenePicture(device, ScenePicture::BannerLoss),
                     scenePicture(device, ScenePicture::BannerDraw)};
    menu.MainText = &label(device, "MainText", fascia, "", 46.0f, colors::kInk, TextAlign::Center, true);

    menu.MasterName = &cella(device, "MasterName", corpo, kColonnaMia, 0.77f);
    menu.OpponentName = &cella(device, "OpponentName", corpo, kColonnaAvversario, 0.77f);
    // Names run up to 20 characters; two columns of them must not meet.
    menu.MasterName->fontSize = menu.OpponentName->fontSize = 20.0f;
    menu.MasterName->color = menu.OpponentName->color = colors::kGold;
    // Widens the cells from the 160 pixels cella gives them. The columns are 0.26 * 840 = 218
    // pixels apart, so boxes of 210 leave a gap of about 8.
    rect(menu.MasterName->gameObject()).place({kColonnaMia, 0.77f}, {210, 40});
    rect(menu.OpponentName->gameObject()).place({kColonnaAvversario, 0.77f}, {210, 40});

    for (int riga = 0; riga < kScoreRows - 1; ++riga) {
        const auto r = static_cast<std::size_t>(riga);
        // Rows go downwards from the first: row 0 is at 0.68, row 2 at 0.68 - 0.12 = 0.56. The
        // same index picks the row's name and both players' cells.
        const float y = kPrimaRiga - kPassoRighe * static_cast<float>(riga);
        place(label(device, std::string("Voce") + kVoci[r], corpo, kVoci[r], 26.0f, colors::kDim, TextAlign::Left)
                  .gameObject(),
              {kColonnaVoci, y}, {260, 40});
        menu.MasterPoints[r] = &cella(device, "MasterPoints" + std::to_string(riga), corpo, kColonnaMia, y);
        menu.OpponentPoints[r] = &cella(device, "OpponentPoints" + std::to_string(riga), corpo, kColonnaAvversario, y);
    }
    const float yFalsetta = kPrimaRiga - kPassoRighe * static_cast<float>(kScoreRows - 1);
    // The row's name and both its cells hang from this one object, so switching it switches the
    // entire row. The total keeps its place below whether or not this row is shown.
    engine::GameObject& rigaFalsetta = area(device, "RigaFalsetta", corpo);
    menu.GameobjectBluff.emplace_back(&rigaFalsetta);
    place(label(device, "VoceFalsette", rigaFalsetta, "Falsette", 26.0f, colors::kDim, TextAlign::Left).gameObject(),
          {kColonnaVoci, yFalsetta}, {260, 40});
    menu.TextMasterBluff = &cella(device, "TextMasterBluff", rigaFalsetta, kColonnaMia, yFalsetta);
    menu.TextOpponenBluff = &cella(device, "TextOpponenBluff", rigaFalsetta, kColonnaAvversario, yFalsetta);

    const float yTotale = yFalsetta - kPassoRighe * 1.35f;
    place(label(device, "VoceTotale", corpo, "Totale", 30.0f, colors::kLight, TextAlign::Left, true).gameObject(),
          {kColonnaVoci, yTotale}, {260, 44});
    const auto totale = [&](const char* nome, float colonna) -> engine::ui::Image& {
        return place(area(device, nome, corpo), {colonna, yTotale}, {120, 56}).addComponent<engine::ui::Image>();
    };
    // Both backgrounds are made before the total's cells, which share their position; made after
    // them, they would cover the numbers.
    menu.ImmgineTotaleMaster = &totale("ImmgineTotaleMaster", kColonnaMia);
    menu.ImmgineTotaleOpponent = &totale("ImmgineTotaleOpponent", kColonnaAvversario);
    menu.SpriteVittoria = scenePicture(device, ScenePicture::TotalWin);
    menu.SpriteSconfitta = scenePicture(device, ScenePicture::TotalLoss);
    const std::size_t ultima = kScoreRows - 1;
    menu.MasterPoints[ultima] = &cella(device, "MasterPoints" + std::to_string(ultima), corpo, kColonnaMia, yTotale);
    menu.OpponentPoints[ultima] =
        &cella(device, "OpponentPoints" + std::to_string(ultima), corpo, kColonnaAvversario, yTotale);
    menu.MasterPoints[ultima]->fontSize = menu.OpponentPoints[ultima]->fontSize = 34.0f;

    menu.TextRichiestaRivincita = &label(device, "TextRichiestaRivincita", corpo, "", 24.0f, colors::kDim);
    place(menu.TextRichiestaRivincita->gameObject(), {0.5f, 0.205f}, {760, 36});

    engine::Ref<MenuEndgame> pannello(&menu);
    // Made without a handler, because the handler needs a reference to the button itself in order
    // to hide it.
    engine::ui::Button& rivincita = button(device, "RichiediRivincita", corpo, "Rivincita", nullptr);
    engine::Ref<engine::GameObject> bottoneRivincita(&rivincita.gameObject());
    // The rematch control asks for the rematch and starts the panel's
    // countdown; asked once, it steps aside until the panel opens again.
    rivincita.onClick.addListener([pannello, bottoneRivincita] {
        if (!pannello) return;
        pannello->RichiediRivincita();
        // The table's clock may be absent: then no countdown starts, but the request has already
        // been made and the button is still hidden.
        if (ManagerPointer* orologio = ManagerPointer::Instance(pannello->device())) orologio->AskRematch();
        if (bottoneRivincita) bottoneRivincita->setActive(false);
    });
    place(rivincita.gameObject(), {0.2f, 0.09f}, {230, 64});
    menu.ToReableAtStart.emplace_back(&rivincita.gameObject());
    place(button(device, "EsciStanza", corpo, "Torna al menu",
                 [pannello] {
                     if (!pannello) return;
                     if (ManagerPointer* orologio = ManagerPointer::Instance(pannello->device())) orologio->EsciStanza();
                 },
                 Style::Secondary)
              .gameObject(),
          {0.8f, 0.09f}, {230, 64});
    // The body is switched off separately from the panel, so switching on the panel alone does not
    // show the scores.
    corpo.setActive(false);
    return risultati;
}

}  // namespace scopa
