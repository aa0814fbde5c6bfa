#include "app/scenes/table_panels.h"

#include <array>
#include <string>

#include "app/scenes/falsetta_switch_look.h"
#include "app/scenes/move_history_panel.h"
#include "app/scenes/results_panel.h"
#include "app/scenes/scene_pictures.h"
#include "app/scenes/table_layout.h"
#include "app/scenes/ui_kit.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite_renderer.h"
#include "match/comandi_falsetta.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "online/menu_avversario_disconnesso.h"
#include "online/reconnecting_countdown.h"
#include "rules/cards_manager.h"
#include "table/animazione_oscura.h"
#include "table/rotation_anim.h"
#include "table/table_hud.h"
#include "table/ui_manager.h"

namespace scopa {

using namespace ui_kit;
using engine::TextAlign;

namespace {

// The prompt line, by the play state it stands for.
constexpr std::array<const char*, 4> kScritte{"Tocca a te: gioca una carta", "Scegli le carte da prendere",
                                              "Turno dell'avversario", "Mossa in corso..."};

engine::GameObject& pannelloAvversarioDisconnesso(engine::Device& device, engine::GameObject& canvas) {
    // Built hidden with its component, so that showing it runs the award.
    engine::GameObject& pannelloAvversario = dialog(device, "PannelloAvversarioDisconnesso", canvas);
    pannelloAvversario.setActive(false);
    engine::GameObject& contenitore = place(panel(device, "Container", pannelloAvversario), {0.5f, 0.5f}, {640, 300});
    engine::Text& messaggio =
        label(device, "Messaggio", contenitore, "Il tuo avversario ha abbandonato la partita", 30.0f);
    messaggio.wrap = true;
    rect(messaggio.gameObject()).span({0.0f, 0.45f}, {1.0f, 1.0f}, {30, 0}, {30, 24});
    contenitore.setActive(false);
    pannelloAvversario.addComponent<menuAvversarioDisconnesso>().Container = &contenitore;
    return pannelloAvversario;
}

// Over the table while this device's lost link is replaced: a modal panel,
// so nothing under it takes a press, with the seconds left.
engine::GameObject& pannelloRiconnessione(engine::Device& device, engine::GameObject& canvas) {
    engine::GameObject& pannello = modal(device, "ReconnectingPanel", canvas, {780, 220});
    engine::GameObject& riquadro = *pannello.findChild("Riquadro");
    engine::Text& testo = label(device, "Messaggio", riquadro, "Connessione persa: riconnessione in corso…", 30.0f);
    testo.wrap = true;
    rect(testo.gameObject()).span({0.0f, 0.45f}, {1.0f, 1.0f}, {24, 0}, {24, 20});
    engine::Text& secondi = label(device, "Secondi", riquadro, "", 26.0f, colors::kGold);
    place(secondi.gameObject(), {0.5f, 0.25f}, {400, 40});
    spinner(device, riquadro, {0.12f, 0.25f});
    pannello.addComponent<ReconnectingCountdown>().Secondi = &secondi;
    pannello.setActive(false);
    return pannello;
}

// A line over the table while the opponent's seat is held; the table goes
// on under it.
engine::GameObject& avvisoAvversarioRiconnette(engine::Device& device, engine::GameObject& canvas) {
    // Between the opponent's hand and the table cards, hiding neither.
    engine::GameObject& avviso = place(panel(device, "OpponentReconnecting", canvas), {0.5f, 1.0f}, {560, 56}, {0, -180});
    avviso.getComponent<engine::ui::Image>()->raycastTarget = false;
    rect(label(device, "Testo", avviso, "L'avversario si sta riconnettendo…", 24.0f).gameObject()).stretch(8.0f);
    avviso.setActive(false);
    return avviso;
}

void prompt(engine::Device& device, engine::GameObject& canvas, TableHud& hud, CardsManager& tavolo) {
    // The left column, between the two clocks: what to do now, and below it
    // the falsetta controls when they are asked for. In a tall window the
    // table leaves no room there, and the prompt goes below it, over the
    // player's hand.
    engine::GameObject& scritte =
        place(area(device, "Scritte", canvas), {0.0f, 0.5f}, {260, 110}, {22, 70}, {0.0f, 0.5f});
    rect(scritte).placeWhenTall({0.5f, 0.0f}, {400, 80}, {0, 44}, {0.5f, 0.0f});
    for (std::size_t i = 0; i < kScritte.size(); ++i) {
        engine::Text& riga = label(device, "Scritta" + std::to_string(i), scritte, kScritte[i], 26.0f, colors::kLight,
                                   TextAlign::Left, true);
        riga.wrap = true;
        riga.gameObject().setActive(false);
        hud.Scritte.emplace_back(&riga.gameObject());
    }
    engine::Text& seleziona =
        label(device, "ScrittaSeleziona", canvas, "Tocca le carte luminose", 22.0f, colors::kGold, TextAlign::Left);
    seleziona.wrap = true;
    place(seleziona.gameObject(), {0.0f, 0.5f}, {260, 56}, {22, -6}, {0.0f, 0.5f});
    rect(seleziona.gameObject()).placeWhenTall({0.5f, 0.0f}, {400, 34}, {0, 8}, {0.5f, 0.0f});
    seleziona.gameObject().setActive(false);
    hud.ScrittaSeleziona = &seleziona.gameObject();
    tavolo.ScrittaSeleziona = hud.ScrittaSeleziona;
    tavolo.Scritte = &scritte;
}

void contatori(engine::Device& device, engine::GameObject& canvas, TableHud& hud, CardsManager& tavolo) {
    // Right of the deck, which stands there while a hand is dealt; in a
    // tall window in the corner below the table, clear of the prompt.
    engine::GameObject& voce =
        place(label(device, "VoceCarteRimanenti", canvas, "Nel mazzo", 20.0f, colors::kDim).gameObject(), {1.0f, 0.5f},
              {140, 30}, {-78, 34});
    rect(voce).placeWhenTall({1.0f, 0.0f}, {120, 30}, {-72, 92});
    hud.CarteRimanenti = &label(device, "CarteRimanenti", canvas, "", 40.0f, colors::kLight, TextAlign::Center, true);
    place(hud.CarteRimanenti->gameObject(), {1.0f, 0.5f}, {140, 50}, {-78, -6});
    rect(hud.CarteRimanenti->gameObject()).placeWhenTall({1.0f, 0.0f}, {120, 50}, {-72, 52});
    // Each player's name by their clock: the opponent's at the top left,
    // the local player's at the bottom left.
    hud.NomeAvversario = &label(device, "NomeAvversario", canvas, "", 24.0f, colors::kGold, TextAlign::Left, true);
    place(hud.NomeAvversario->gameObject(), {0.0f, 1.0f}, {320, 36}, {22, -16}, {0.0f, 1.0f});
    hud.NomeMio = &label(device, "NomeMio", canvas, "", 24.0f, colors::kGold, TextAlign::Left, true);
    place(hud.NomeMio->gameObject(), {0.0f, 0.0f}, {320, 36}, {22, 14}, {0.0f, 0.0f});
    tavolo.NomeAvversario = &hud.NomeAvversario->gameObject();
    tavolo.CarteRimanenti = &hud.CarteRimanenti->gameObject();
    // The cards in both hands, on the table and in both piles: the counter
    // shows the rest of the deck.
    engine::Ref<CardsManager> stato(&tavolo);
    hud.CarteInGioco = [stato] {
        if (!stato) return 0;
        return static_cast<int>(stato->CarteMaster.size() + stato->CarteOpponent.size() +
                                stato->CarteTavolo.size() + stato->VinteCarteMaster.size() +
                                stato->VinteCarteOpponent.size());
    };
}

void controlliFalsetta(engine::Device& device, engine::GameObject& canvas) {
    UIManager& controlli = area(device, "UIManager", canvas).addComponent<UIManager>();
    ComandiFalsetta& comandi = controlli.gameObject().addComponent<ComandiFalsetta>();

    // In the left column under the prompt, one above the other, so that
    // they never cover a card: the table is in the middle, the piles right.
    // In a tall window, side by side below the table, over the prompt.
    engine::GameObject& sfondo =
        place(panel(device, "BgScelta", canvas), {0.0f, 0.5f}, {276, 156}, {14, -112}, {0.0f, 0.5f});
    rect(sfondo).placeWhenTall({0.5f, 0.0f}, {560, 84}, {0, 150});
    controlli.BgScelta = &sfondo;
    const engine::Ref<ComandiFalsetta> comandiRef(&comandi);
    const auto coppia = [&](const char* nome, const char* testo, float y, float xAlto, std::function<void()> azione,
                            Style stile) {
        engine::GameObject& bottone = button(device, nome, canvas, testo, std::move(azione), stile, 24.0f).gameObject();
        place(bottone, {0.0f, 0.5f}, {248, 58}, {28, y}, {0.0f, 0.5f});
        rect(bottone).placeWhenTall({0.5f, 0.0f}, {248, 58}, {xAlto, 150});
        bottone.setActive(false);
        return &bottone;
    };
    controlli.BottoneOkCarte = coppia("BottoneOkCarte", "Mi fido", -76, -132,
                                      callOn(comandiRef, &ComandiFalsetta::SetConfirmCards, true), Style::Primary);
    controlli.BottoneGIRACarte = coppia("BottoneGIRACarte", "Gira la carta", -148, 132,
                                        callOn(comandiRef, &ComandiFalsetta::SetConfirmCards, false), Style::Danger);
    controlli.ButtonConfirmBluff = coppia("ButtonConfirmBluff", "Cala la falsetta", -76, -132,
                                          callOn(comandiRef, &ComandiFalsetta::ConfirmBluff, true), Style::Primary);
    controlli.ButtonDenyBluff = coppia("ButtonDenyBluff", "Annulla", -148, 132,
                                       callOn(comandiRef, &ComandiFalsetta::ConfirmBluff, false), Style::Secondary);
    sfondo.setActive(false);

    engine::ui::Button& interruttore =
        button(device, "ButtonBluffa", canvas, "Falsetta", callOn(comandiRef, &ComandiFalsetta::SwithchFalsetta),
               Style::Secondary, 24.0f);
    place(interruttore.gameObject(), {1.0f, 0.0f}, {220, 64}, {-122, 232});
    interruttore.gameObject().addComponent<FalsettaSwitchLook>();
    interruttore.gameObject().setActive(false);
    controlli.ButtonBluffa = &interruttore.gameObject();

    // Between the table and the local hand, over the darkened table.
    engine::GameObject& risultato = place(panel(device, "RisultatoBluff", canvas), {0.5f, 0.0f}, {700, 88}, {0, 172});
    risultato.addComponent<engine::CanvasGroup>();
    engine::Text& testo = label(device, "TestoRisultatoBluff", risultato, "", 24.0f, colors::kLight, TextAlign::Center, true);
    testo.wrap = true;
    rect(testo.gameObject()).stretch(14.0f);
    // Faded in and out by its group; it never stops a press.
    risultato.getComponent<engine::ui::Image>()->raycastTarget = false;
    controlli.testoRisultatoBluff = &testo;
}

// Builds the veil that darkens the table behind the shown cards. At height 0.5 it lies between the
// table at 0 and the show places at 1, so it covers the one and not the other.
void velo(engine::Device& device) {
    AnimazioneOscura& oscura = device.createObject("AnimazioneOscura").addComponent<AnimazioneOscura>();
    engine::GameObject& velo = device.createObject("Velo", &oscura.gameObject());
    // Flat over the table, below the show places, wider than the view.
    velo.transform().setPosition({0.0f, table_layout::kAltezzaVelo, 0.0f});
    // A sprite stands in its own x-y plane; the quarter turn about x lays it flat, facing up.
    velo.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    // The white picture is 4 pixels wide, 0.04 units at 100 pixels a unit, so these factors make
    // it 60 by 40 units.
    velo.transform().setLocalScale({1500.0f, 1000.0f, 1.0f});
    auto& immagine = velo.addComponent<engine::SpriteRenderer>();
    immagine.sprite = scenePicture(device, ScenePicture::White);
    // Starts in the animation's own invisible colour, so the table is clear until the veil is
    // asked for.
    immagine.color = oscura.ColoreInVisibile;
    oscura.sr.emplace_back(&immagine);
}

}  // namespace

// Covers the canvas with an area that passes taps on to the ManagerPointer. That object is looked
// up at each tap, so it may be created after this call, and a tap made while there is none is
// ignored. The listener keeps the device by reference, so the device must outlive it.
void buildTapArea(engine::Device& device, engine::GameObject& canvas) {
    engine::GameObject& tavolo = area(device, "ActionButtonPressed", canvas);
    // Fully transparent: the image is there to be hit by the pointer, not to be seen.
    tavolo.addComponent<engine::ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    tavolo.addComponent<engine::ui::TapArea>().onTap.addListener([&device](engine::Vector2 dove) {
        if (ManagerPointer* orologio = ManagerPointer::Instance(device)) orologio->ActionButtonPressed(dove);
    });
}

// Creates the HUD object first, because the helpers fill its fields along with those of the table
// state. The name "TableHud" is what buildTablePanels searches for, so both must change together.
void buildTableHud(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo) {
    TableHud& hud = area(device, "TableHud", canvas).addComponent<TableHud>();
    prompt(device, canvas, hud, tavolo);
    contatori(device, canvas, hud, tavolo);
    controlliFalsetta(device, canvas);
    velo(device);
}

void buildTurnClocks(engine::Device& device, engine::GameObject& canvas, ManagerPointer& orologio) {
    const std::array<const char*, 2> nomi{"OrologioMio", "OrologioAvversario"};
    const std::array<engine::Vector2, 2> posti{engine::Vector2{80, 112}, engine::Vector2{80, -112}};
    const std::array<engine::Vector2, 2> ancore{engine::Vector2{0.0f, 0.0f}, engine::Vector2{0.0f, 1.0f}};
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject& quadrante = place(area(device, std::string(nomi[i]) + "Quadrante", canvas), ancore[i],
                                              {96, 96}, posti[i]);
        auto& fondo = quadrante.addComponent<engine::ui::Image>();
        fondo.shape = engine::ui::Image::Shape::Ellipse;
        fondo.color = {0.0f, 0.0f, 0.0f, 0.45f};
        fondo.raycastTarget = false;
        // The time left is a ring round a light face: the seconds stand on
        // that face, so they read the same whatever share of the ring is left.
        engine::GameObject& lancetta = stretch(area(device, nomi[i], quadrante), 4.0f);
        auto& fill = lancetta.addComponent<engine::ui::Image>();
        fill.shape = engine::ui::Image::Shape::Ellipse;
        fill.fill = engine::ui::Image::Fill::Radial360;
        fill.color = i == 0 ? colors::kGold : engine::Color{0.85f, 0.87f, 0.90f, 1.0f};
        fill.raycastTarget = false;
        engine::GameObject& faccia = place(area(device, std::string(nomi[i]) + "Faccia", lancetta), {0.5f, 0.5f}, {62, 62});
        auto& disco = faccia.addComponent<engine::ui::Image>();
        disco.shape = engine::ui::Image::Shape::Ellipse;
        disco.color = colors::kLight;
        disco.outlineWidth = 2.0f;
        disco.outlineColor = colors::kInk;
        disco.raycastTarget = false;
        orologio.ImmaginiContatoriTempo[i] = &fill;
        orologio.TestiContatoriTempo[i] =
            &label(device, std::string(nomi[i]) + "Testo", quadrante, "", 30.0f, colors::kInk, TextAlign::Center, true);
        lancetta.setActive(false);
    }
}

void buildTablePanels(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo, GameManager& stanza,
                      ManagerPointer& orologio) {
    TableHud& hud = *canvas.findChild("TableHud")->getComponent<TableHud>();
    const engine::Ref<TableHud> hudRef(&hud);
    // The corner control opens the exit panel, as the back key does.
    place(button(device, "voidChiamatoUscita", canvas, "Esci", callOn(hudRef, &TableHud::voidChiamatoUscita),
                 Style::Secondary, 22.0f)
              .gameObject(),
          {1.0f, 1.0f}, {120, 48}, {-76, -36});

    engine::GameObject& uscita = modal(device, "ExitPanel", canvas, {620, 280});
    engine::GameObject& riquadroUscita = *uscita.findChild("Riquadro");
    engine::Text& domanda = label(device, "Domanda", riquadroUscita, "Vuoi abbandonare la partita?", 32.0f);
    rect(domanda.gameObject()).span({0.0f, 0.5f}, {1.0f, 1.0f}, {20, 0}, {20, 20});
    place(button(device, "EsciStanza", riquadroUscita, "Abbandona",
                 callOn(engine::Ref<ManagerPointer>(&orologio), &ManagerPointer::EsciStanza), Style::Danger)
              .gameObject(),
          {0.3f, 0.24f}, {240, 60});
    place(button(device, "voidChiamatoUscita", riquadroUscita, "Continua", callOn(hudRef, &TableHud::voidChiamatoUscita),
                 Style::Secondary)
              .gameObject(),
          {0.7f, 0.24f}, {240, 60});
    uscita.setActive(false);

    engine::GameObject& connessione = dialog(device, "ConnectingPanel", canvas, {0.0f, 0.0f, 0.0f, 0.35f});
    place(label(device, "Attesa", connessione, "La partita sta per cominciare...", 30.0f).gameObject(), {0.5f, 0.5f},
          {800, 50});

    engine::GameObject& risultati = buildResultsPanel(device, canvas);

    engine::GameObject& avvisoAvversario = avvisoAvversarioRiconnette(device, canvas);
    engine::GameObject& avversarioUscito = pannelloAvversarioDisconnesso(device, canvas);
    engine::GameObject& contenitore = *avversarioUscito.findChild("Container");
    const engine::Ref<GameManager> stanzaRef(&stanza);
    place(button(device, "PrepareAutoRiavvia", contenitore, "Nuovo avversario",
                 callOn(stanzaRef, &GameManager::PrepareAutoRiavvia))
              .gameObject(),
          {0.28f, 0.2f}, {280, 60});
    place(button(device, "LeaveRoom", contenitore, "Torna al menu", callOn(stanzaRef, &GameManager::LeaveRoom),
                 Style::Secondary)
              .gameObject(),
          {0.72f, 0.2f}, {280, 60});

    // The history of the moves, from the table during a game and from the
    // results; over both.
    engine::GameObject& storia = buildMoveHistoryPanel(device, canvas);
    place(button(device, "ApriStoriaMosse", canvas, "Mosse", openMoveHistory(storia), Style::Secondary, 22.0f)
              .gameObject(),
          {1.0f, 1.0f}, {120, 44}, {-76, -88});
    place(button(device, "ApriStoriaMosse", *risultati.findChild("Container"), "Mosse", openMoveHistory(storia),
                 Style::Secondary)
              .gameObject(),
          {0.5f, 0.09f}, {200, 64});

    hud.ConnectingPanel = &connessione;
    hud.ExitPanel = &uscita;
    tavolo.ExitPanel = &uscita;
    tavolo.EndGamePanel = &risultati;
    tavolo.EndGameContainer = risultati.findChild("Container");
    tavolo.ConnectingPanel = &connessione;
    stanza.PannelloAvversarioDisconnesso = &avversarioUscito;
    stanza.OpponentReconnecting = &avvisoAvversario;
    // Over everything, the results and the exit panel included.
    stanza.ReconnectingPanel = &pannelloRiconnessione(device, canvas);
}

}  // namespace scopa
