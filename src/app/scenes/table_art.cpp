#include "app/scenes/table_art.h"

#include <vector>

#include "decks/deck_paths.h"
#include "decks/graphics_manager.h"
#include "decks/table_backgrounds.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/ui/event_system.h"
#include "rules/cards_manager.h"

namespace scopa {
namespace {

// The background pictures, read once per device: unlike the cards, which a
// table reads afresh each time, they are the scene's own content.
struct SfondiLetti : SfondiTavolo {
    bool letti = false;
};

const SfondiTavolo& sfondi(engine::Device& device) {
    SfondiLetti& cache = device.statics<SfondiLetti>();
    if (cache.letti) return cache;
    cache.letti = true;
    const auto cartella = engine::Files::join(device.files().assetsPath(), table_backgrounds::kCartella);
    const auto leggi = [&](const std::string& file) {
        // A missing file gives a named picture that draws nothing: the table
        // is still played, over the window's own colour.
        const std::string path = engine::Files::join(cartella, file).string();
        std::optional<engine::Picture> picture = LoadPNG(device, path);
        if (!picture) device.log().warning("table: no background picture at " + path);
        return picture.value_or(engine::Picture::named(file));
    };
    for (int i = 0; i < table_backgrounds::kSfondi; ++i) {
        cache.sfondi.push_back(leggi(table_backgrounds::sfondo(i)));
        cache.tappeti.push_back(leggi(table_backgrounds::tappeto(i)));
    }
    return cache;
}

// A picture lying face up on the table plane, at height `y`, `scale` times
// its size at 100 pixels a unit.
engine::SpriteRenderer& disteso(engine::Device& device, const char* name, float y, float scale) {
    engine::GameObject& oggetto = device.createObject(name);
    oggetto.transform().setPosition({0.0f, y, 0.0f});
    oggetto.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    oggetto.transform().setLocalScale({scale, scale, 1.0f});
    return oggetto.addComponent<engine::SpriteRenderer>();
}

}  // namespace

const SfondiTavolo& sfondiTavolo(engine::Device& device) { return sfondi(device); }

void buildTableArt(engine::Device& device, CardsManager& tavolo) {
    if (!engine::ui::EventSystem::attached(device)) return;
    GraphicsManager& grafica = tavolo.gameObject().addComponent<GraphicsManager>();
    const SfondiTavolo& scelta = sfondi(device);
    grafica.BgPossibili = scelta.sfondi;
    grafica.BgTerrenoPossibili = scelta.tappeti;
    // The felt spans the whole play area, piles and hands included (about
    // 32 by 22 units); the backdrop lies lower and reaches past any window's
    // edges.
    grafica.BGTerreno = &disteso(device, "BGTerreno", -0.05f, 3.125f);
    grafica.BG = &disteso(device, "BG", -1.0f, 6.0f);
}

}  // namespace scopa
