/*
 * Builds what shows the points during a game: a badge for either player, two scopa banners and the
 * templates of the flying points. buildPointIndicators runs the helpers in turn, then hands the
 * banners to the table state, and the template names with their container to the component that
 * starts the points. The anchors the badges are tied to must be in the world before it runs, since
 * they are looked up by name.
 */
#include "app/scenes/table_points.h"

#include <array>
#include <string>

#include "app/scenes/table_layout.h"
#include "app/scenes/ui_kit.h"
#include "engine/ui/canvas_group.h"
#include "rules/cards_manager.h"
#include "scoring/anim_indicatore_scopa.h"
#include "scoring/anim_punti_dai.h"
#include "scoring/indicators_points.h"
#include "scoring/point_indicators.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

constexpr const char* kPrefabPunto = "PuntoFalsetta";
constexpr const char* kPrefabPuntoScopa = "PuntoScopa";
// Screen pixels per second: a point crosses the table in about a second.
constexpr float kVelocitaPunto = 900.0f;
constexpr float kVelocitaBanner = 2600.0f;
constexpr engine::Vector2 kLatoIndicatore{86, 86};

// A badge anchored at the bottom-left corner of a full-screen parent, so
// that its transform's position is its centre on screen.
engine::GameObject& distintivo(engine::Device& device, std::string nome, engine::GameObject* parent,
                               engine::Vector2 lato, engine::Color colore) {
    engine::GameObject& oggetto = place(device.createObject(std::move(nome), parent), {0.0f, 0.0f}, lato);
    auto& disco = oggetto.addComponent<engine::ui::Image>();
    disco.shape = engine::ui::Image::Shape::Ellipse;
    disco.color = colore;
    disco.outlineWidth = 3.0f;
    disco.outlineColor = colors::kInk;
    // A badge lies over the table, so it lets a tap through to what is beneath it.
    disco.raycastTarget = false;
    return oggetto;
}

// Registers a function under `nome`, not an object: the lambda makes a new point on whichever
// device it is given. It keeps the bare pointer `nome`, so the name must outlive the registration,
// as the string constants above do.
void registraPunto(engine::Device& device, const char* nome, bool scopa) {
    device.templates().add(nome, [nome, scopa](engine::Device& d) -> engine::GameObject& {
        // Made at the root; the point indicators move it into their container.
        engine::GameObject& punto = distintivo(d, nome, nullptr, {64, 64},
                                               scopa ? colors::kGold : engine::Color{0.55f, 0.80f, 0.98f, 1.0f});
        auto& volo = punto.addComponent<Anim_PuntiDai>();
        volo.velMovimento = kVelocitaPunto;
        volo.PuntoScopa = scopa;
        volo.tx = &label(d, "Testo", punto, "", 34.0f, colors::kInk, TextAlign::Center, true);
        return punto;
    });
}

void indicatore(engine::Device& device, engine::GameObject& contenitore, const char* nome, const char* ancora,
                bool mio) {
    engine::GameObject& badge = distintivo(device, nome, &contenitore, kLatoIndicatore,
                                           mio ? colors::kGold : engine::Color{0.85f, 0.87f, 0.90f, 1.0f});
    // Switched on once its fields are set: showing it registers it.
    badge.setActive(false);
    auto& punti = badge.addComponent<IndicatorsPoints>();
    punti.IsMain = mio;
    // Looked up once, here: the anchor has to be built before the badge.
    punti.relative = device.world().find(ancora);
    punti.cg = &badge.addComponent<engine::CanvasGroup>();
    punti.txVoce = &label(device, "Voce", badge, IndicatorsPoints::Voce(0), 16.0f, colors::kInk);
    // Measured from the badge's bottom edge, the caption's centre lies at 0.26 x 86, about 22, and
    // the score's at 0.6 x 86, about 52.
    place(punti.txVoce->gameObject(), {0.5f, 0.26f}, {90, 24});
    punti.tx = &label(device, "Testo", badge, "0", 38.0f, colors::kInk, TextAlign::Center, true);
    place(punti.tx->gameObject(), {0.5f, 0.6f}, {90, 50});
    punti.larghezza = kLatoIndicatore.x;
    badge.setActive(true);
}

engine::GameObject& banner(engine::Device& device, engine::GameObject& canvas, const char* nome, const char* testo) {
    // Both the banner and its resting place are moved from the screen's
    // centre, so the slide spans the screen at any size.
    engine::GameObject& riposo = place(area(device, std::string(nome) + "Riposo", canvas), {0.5f, 0.5f}, {10, 10});
    // On a screen of the reference width, 1280, the left edge is 640 from the centre, so 2400 puts
    // the resting place far outside it.
    riposo.transform().setLocalPosition({-2400.0f, 0.0f, 0.0f});
    engine::GameObject& fascia = place(panel(device, nome, canvas, colors::kGold), {0.5f, 0.5f}, {560, 120});
    fascia.getComponent<engine::ui::Image>()->raycastTarget = false;
    fascia.getComponent<engine::ui::Image>()->outlineColor = colors::kInk;
    label(device, "Testo", fascia, testo, 56.0f, colors::kInk, TextAlign::Center, true);
    auto& scorri = fascia.addComponent<Anim_IndicatoreScopa>();
    scorri.TipoMovimento = MovimentoScopa::EntraEdEsce;
    // The resting place is a sibling of the banner under the canvas, not its child: a child would
    // move along with it.
    scorri.RelativeStart = &riposo;
    scorri.step = kVelocitaBanner;
    return fascia;
}

}  // namespace

void buildPointIndicators(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo) {
    engine::GameObject& indicatori = area(device, "Indicatori", canvas);
    indicatore(device, indicatori, "IndicatoreMio", table_layout::kAncoraIndicatoreMio, true);
    indicatore(device, indicatori, "IndicatoreAvversario", table_layout::kAncoraIndicatoreAvversario, false);

    // Index 0 holds the local player's banner, index 1 the opponent's.
    tavolo.AnimazioniScopa[0] = &banner(device, canvas, "AnimazioneScopaMia", "SCOPA!");
    tavolo.AnimazioniScopa[1] = &banner(device, canvas, "AnimazioneScopaAvversario", "Scopa dell'avversario");
    // 21 characters against 6: the longer line takes a smaller size than the 56 set by banner().
    // The lookup relies on the label's name there.
    tavolo.AnimazioniScopa[1]->findChild("Testo")->getComponent<engine::Text>()->fontSize = 40.0f;

    engine::GameObject& contenitore = area(device, "ContenitorePunti", canvas);
    // The names registered here must be the ones given to the component below.
    registraPunto(device, kPrefabPunto, false);
    registraPunto(device, kPrefabPuntoScopa, true);
    PointIndicators& partenze = area(device, "PointIndicators", canvas).addComponent<PointIndicators>();
    partenze.PrefabPunto = kPrefabPunto;
    partenze.PrefabPuntoScopa = kPrefabPuntoScopa;
    partenze.ContenitorePunti = &contenitore;
}

}  // namespace scopa
