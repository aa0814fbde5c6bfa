/*
 * Reads the stored deck and background choices and puts their pictures on the table. Card loading
 * starts one delayed coroutine per face, which reads its file directly or through a web request
 * and hands the picture to the CardsManager on the same object. The card back takes the same two
 * routes, but a requested back arrives later instead of being returned. The background waits for
 * both the start and its picture lists, whichever comes last.
 */
#include "decks/graphics_manager.h"

#include <filesystem>

#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/web_client.h"
#include "rules/cards_manager.h"
#include "rules/deck_choice.h"

namespace scopa {
namespace {


std::string nelMazzo(engine::Device& device, int mazzo, const std::string& file) {
    return engine::Files::join(RitornaPrepath(device, mazzo), file).string();
}

// The stored deck, when it names one. Any other number would make paths
// with no folder in them, read from wherever the game was started.
std::optional<int> mazzoScelto(engine::Device& device) {
    // With nothing stored the default deck is used; the check below is for a stored number outside
    // 0 to 11.
    const int mazzo = device.prefs().getInt(kMazzoSelezionatoKey, kMazzoPredefinito);
    if (deck_files::valido(mazzo)) return mazzo;
    device.log().warning("GraphicsManager: no deck " + std::to_string(mazzo) + "; the cards keep their pictures");
    return std::nullopt;
}

}  // namespace

void GraphicsManager::OnEnable() {
    // CardsManager reaches this component through the Grafica pointer, so it must be set before
    // the table asks for pictures.
    if (CardsManager* cards = tavolo()) cards->Grafica = this;
}

void GraphicsManager::OnDisable() {
    // Cleared only while it still points here, so that another component that has since taken the
    // place is not disconnected.
    if (CardsManager* cards = tavolo(); cards && cards->Grafica == this) cards->Grafica = nullptr;
}

void GraphicsManager::Start() {
    started_ = true;
    if (!skipint && !backgroundsLater) applicaSfondo();
}

void GraphicsManager::setBackgrounds(std::vector<engine::Picture> backdrops, std::vector<engine::Picture> felts) {
    BgPossibili = std::move(backdrops);
    BgTerrenoPossibili = std::move(felts);
    // Before the start, this lets Start apply the lists just stored; after it, the next line does
    // so. Either order works.
    backgroundsLater = false;
    if (started_ && !skipint) applicaSfondo();
}

// Looked up at each use and not kept; the result may be null, so callers test it.
CardsManager* GraphicsManager::tavolo() const { return gameObject().getComponent<CardsManager>(); }

void GraphicsManager::applicaSfondo() {
    const int indice = device().prefs().getInt(kSfondoSelezionatoKey, kSfondoPredefinito);
    // A stored index the scene has no background for (an older or edited
    // preferences file) keeps the scene's own pictures.
    const auto scelto = static_cast<std::size_t>(indice);
    // Both lists must hold the index, so backdrop and felt change together or not at all. The sign
    // is tested first because a negative number becomes huge in the cast.
    if (indice < 0 || scelto >= BgPossibili.size() || scelto >= BgTerrenoPossibili.size()) {
        device().log().warning("GraphicsManager: no background " + std::to_string(indice));
        return;
    }
    if (BG) BG->sprite = BgPossibili[scelto];
    if (BGTerreno) BGTerreno->sprite = BgTerrenoPossibili[scelto];
}

void GraphicsManager::CaricaEAssegnaCarte() {
    // Read once and passed to all forty coroutines, so a choice changed during the loading cannot
    // mix two decks.
    const std::optional<int> mazzo = mazzoScelto(device());
    if (!mazzo) return;
    for (int i = 0; i < deck_files::kFacce; ++i) {
        // Index 0 waits 0.05 s, index 9 waits 0.5 s and index 39 waits 2 s, which spreads the file
        // reads out.
        const float delay = static_cast<float>(i + 1) * kPassoCarte;
        StartCoroutine(ScaricaEAssegnaCartaSingola(*mazzo, RitornaNomeCarta(i), delay, i));
    }
}

// The stem is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle after the wait.
engine::Coroutine GraphicsManager::ScaricaEAssegnaCartaSingola(int mazzo, std::string stem, float delay,
                                                               int indiceFile) {
    co_await engine::WaitSeconds{delay};
    const std::string path = nelMazzo(device(), mazzo, RitornaPostpath(mazzo) + stem + ".png");
    if (ScegliPercorso(device().facts().platform(), mazzo) == PercorsoLettura::Diretto) {
        RitornaStandardCartaFront(path, indiceFile);
    } else {
        co_await RitornaCartaFront(path, indiceFile);
    }
}

void GraphicsManager::RitornaStandardCartaFront(const std::string& path, int indiceFile) {
    std::optional<engine::Picture> picture = LoadPNG(device(), path);
    if (!picture) {
        device().log().warning("GraphicsManager: no card picture at " + path);
        return;
    }
    if (CardsManager* cards = tavolo()) cards->AssegnaSpriteFront(*picture, indiceFile);
}

engine::Coroutine GraphicsManager::RitornaCartaFront(std::string path, int indiceFile) {
    std::optional<engine::Picture> picture;
    co_await richiesta(std::move(path), picture);
    if (!picture) co_return;
    if (CardsManager* cards = tavolo()) cards->AssegnaSpriteFront(*picture, indiceFile);
}

// An empty result has two meanings: the back could not be had, or a request is under way and will
// deliver it through AssegnaSpriteBack. The caller cannot tell them apart from the result alone.
std::optional<engine::Picture> GraphicsManager::RitornaBackSpriteCarte() {
    const std::optional<int> mazzo = mazzoScelto(device());
    if (!mazzo) return std::nullopt;
    const std::string path = nelMazzo(device(), *mazzo, deck_files::retro(*mazzo));
    if (ScegliPercorso(device().facts().platform(), *mazzo) == PercorsoLettura::Richiesta) {
        StartCoroutine(RitornaCartaBack(path));
        return std::nullopt;
    }
    std::optional<engine::Picture> picture = LoadPNG(device(), path);
    if (!picture) {
        device().log().warning("GraphicsManager: no card back at " + path);
        return std::nullopt;
    }
    // On the direct route the back is both assigned here and returned.
    if (CardsManager* cards = tavolo()) cards->AssegnaSpriteBack(*picture);
    return picture;
}

engine::Coroutine GraphicsManager::RitornaCartaBack(std::string path) {
    std::optional<engine::Picture> picture;
    co_await richiesta(std::move(path), picture);
    if (!picture) co_return;
    if (CardsManager* cards = tavolo()) cards->AssegnaSpriteBack(*picture);
}

// Writes into the awaiting coroutine's local variable, which lives in that coroutine's frame while
// it waits here. On failure `out` is left untouched, and the callers take an empty one as nothing
// to assign.
engine::Coroutine GraphicsManager::richiesta(std::string path, std::optional<engine::Picture>& out) {
    // Held by this sequence: it ends, and the transfer with it, if the
    // component goes away first.
    engine::WebTransfer transfer =
        engine::webClient(device()).send({.url = UrlDaPercorso(path), .expect = engine::WebBody::Picture});
    // The lambda refers to the transfer by reference, which holds because both live in this
    // coroutine's frame.
    co_await engine::WaitUntil{[&transfer] { return transfer.isDone(); }};
    const engine::WebResponse& response = transfer.response();
    if (!response.succeeded()) {
        device().log().warning("GraphicsManager: " + path + ": " + response.error);
        co_return;
    }
    out = response.picture;
    // Names the picture after its file, such as "n_back.png", without the folder.
    out->name = std::filesystem::path(path).filename().string();
}

}  // namespace scopa
