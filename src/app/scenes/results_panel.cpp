#include "app/scenes/results_panel.h"

#include <string>

#include "app/scenes/scene_parts.h"
#include "engine/ui/sprite_renderer.h"
#include "scoring/menu_endgame.h"

namespace scopa {

using scene_parts::pannello;
using scene_parts::testo;

engine::GameObject& buildResultsPanel(engine::Device& device, engine::GameObject& canvas) {
    engine::GameObject& risultati = pannello(device, "EndGamePanel", &canvas, true);
    // Switched off before the component goes on, so that it opens only when
    // the game ends.
    risultati.setActive(false);
    MenuEndgame& menu = risultati.addComponent<MenuEndgame>();
    engine::GameObject& corpo = pannello(device, "Container", &risultati, true);
    menu.Container = &corpo;
    menu.MainText = &testo(device, "MainText", &corpo);
    menu.MasterName = &testo(device, "MasterName", &corpo);
    menu.OpponentName = &testo(device, "OpponentName", &corpo);
    for (int riga = 0; riga < kScoreRows; ++riga) {
        const auto r = static_cast<std::size_t>(riga);
        menu.MasterPoints[r] = &testo(device, "MasterPoints" + std::to_string(riga), &corpo);
        menu.OpponentPoints[r] = &testo(device, "OpponentPoints" + std::to_string(riga), &corpo);
    }
    menu.ImmgineTotaleMaster = &device.createObject("TotaleMaster", &corpo).addComponent<engine::SpriteRenderer>();
    menu.ImmgineTotaleOpponent = &device.createObject("TotaleOpponent", &corpo).addComponent<engine::SpriteRenderer>();
    menu.SpriteVittoria = engine::Picture::named("vittoria");
    menu.SpriteSconfitta = engine::Picture::named("sconfitta");
    menu.StatoBox = {engine::Picture::named("box_vinto"), engine::Picture::named("box_perso"),
                     engine::Picture::named("box_pareggio")};
    menu.ImmagineBox = &device.createObject("ImmagineBox", &corpo).addComponent<engine::SpriteRenderer>();
    engine::GameObject& rigaFalsetta = device.createObject("RigaFalsetta", &corpo);
    menu.GameobjectBluff.emplace_back(&rigaFalsetta);
    menu.TextMasterBluff = &testo(device, "TextMasterBluff", &rigaFalsetta);
    menu.TextOpponenBluff = &testo(device, "TextOpponenBluff", &rigaFalsetta);
    menu.TextRichiestaRivincita = &testo(device, "TextRichiestaRivincita", &corpo);
    corpo.setActive(false);
    return risultati;
}

}  // namespace scopa
