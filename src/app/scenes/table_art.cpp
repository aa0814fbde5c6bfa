#include "app/scenes/table_art.h"

#include <memory>
#include <vector>

#include "app/scenes/table_layout.h"
#include "decks/graphics_manager.h"
#include "decks/table_backgrounds.h"
#include "engine/coroutine.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/pending_pictures.h"
#include "engine/ui/event_system.h"
#include "rules/cards_manager.h"

namespace scopa {
namespace {

// The background pictures, read once per device on a worker thread:
// unlike the cards, which a table reads afresh each time, they are the
// scene's own content, and decoding them all (megabytes of PNG) would hold
// up the frame that opens the first table.
struct SfondiTavolo {
    std::unique_ptr<engine::PendingPictures> lettura;
    bool letti = false;
    std::vector<engine::Picture> sfondi;
    std::vector<engine::Picture> tappeti;
};

// Takes what the worker read, once it is done: whether the pictures are in.
bool raccogli(engine::Device& device) {
    SfondiTavolo& cache = device.statics<SfondiTavolo>();
    if (cache.letti) return true;
    std::optional<engine::PendingPictures::Result> letto = cache.lettura ? cache.lettura->take() : std::nullopt;
    if (!letto) return false;
    // A missing file gives a named picture that draws nothing: the table is
    // still played, over the window's own colour.
    for (const std::string& problema : letto->problems) device.log().warning("table: no background picture: " + problema);
    for (std::size_t i = 0; i + 1 < letto->pictures.size(); i += 2) {
        cache.sfondi.push_back(std::move(letto->pictures[i]));
        cache.tappeti.push_back(std::move(letto->pictures[i + 1]));
    }
    cache.letti = true;
    cache.lettura.reset();
    return true;
}

// Hands the backgrounds to the card-art loader once they are read, when
// the table opened before they were.
class SfondiInArrivo : public engine::Component {
public:
    engine::Ref<GraphicsManager> grafica;

    void Start() override { StartCoroutine(consegna()); }

private:
    engine::Coroutine consegna() {
        co_await engine::WaitUntil{[this] { return raccogli(device()); }};
        const SfondiTavolo& cache = device().statics<SfondiTavolo>();
        if (grafica) grafica->setBackgrounds(cache.sfondi, cache.tappeti);
    }
};

// A still picture lying face up on the table plane, at height `y`, `scale`
// times its size at 100 pixels a unit.
engine::SpriteRenderer& disteso(engine::Device& device, const char* name, float y, float scale) {
    engine::GameObject& oggetto = device.createObject(name);
    oggetto.transform().setPosition({0.0f, y, 0.0f});
    oggetto.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    oggetto.transform().setLocalScale({scale, scale, 1.0f});
    auto& immagine = oggetto.addComponent<engine::SpriteRenderer>();
    immagine.still = true;
    return immagine;
}

}  // namespace

void prefetchTableArt(engine::Device& device) {
    if (!engine::ui::EventSystem::attached(device)) return;
    SfondiTavolo& cache = device.statics<SfondiTavolo>();
    if (cache.letti || cache.lettura) return;
    const auto cartella = engine::Files::join(device.files().assetsPath(), table_backgrounds::kCartella);
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < table_backgrounds::kSfondi; ++i) {
        files.push_back(engine::Files::join(cartella, table_backgrounds::sfondo(i)));
        files.push_back(engine::Files::join(cartella, table_backgrounds::tappeto(i)));
    }
    cache.lettura = std::make_unique<engine::PendingPictures>(std::move(files));
}

std::optional<TableBackgrounds> tableBackgrounds(engine::Device& device) {
    prefetchTableArt(device);
    if (!engine::ui::EventSystem::attached(device) || !raccogli(device)) return std::nullopt;
    const SfondiTavolo& cache = device.statics<SfondiTavolo>();
    return TableBackgrounds{cache.sfondi, cache.tappeti};
}

void buildTableArt(engine::Device& device, CardsManager& tavolo) {
    if (!engine::ui::EventSystem::attached(device)) return;
    GraphicsManager& grafica = tavolo.gameObject().addComponent<GraphicsManager>();
    prefetchTableArt(device);
    if (raccogli(device)) {
        const SfondiTavolo& cache = device.statics<SfondiTavolo>();
        grafica.BgPossibili = cache.sfondi;
        grafica.BgTerrenoPossibili = cache.tappeti;
    } else {
        grafica.backgroundsLater = true;
        tavolo.gameObject().addComponent<SfondiInArrivo>().grafica = &grafica;
    }
    // The felt spans the whole play area, hands and piles included, with the
    // wood showing beside it where the prompts and counters stand; the
    // backdrop lies lower and reaches past any window's edges.
    const float scala = table_layout::kTelecamera.y / table_layout::kAltezzaTelecameraSfondi;
    grafica.BGTerreno = &disteso(device, "BGTerreno", -0.05f, 3.125f * scala);
    grafica.BG = &disteso(device, "BG", -1.0f, 6.0f * scala);
}

}  // namespace scopa
