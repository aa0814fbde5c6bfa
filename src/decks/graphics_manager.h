#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/sprite_renderer.h"
#include "rules/card_art_port.h"

namespace scopa {

class CardsManager;

// Loads the chosen deck's pictures onto the 40 cards of the table and puts
// the chosen background in place. It sits on the table object beside
// CardsManager, which starts the card loading when the table starts; the
// background goes up when this component starts.
//
// Faces come one every 0.05 s, the last starting 2 s in, each read straight
// from the disk or through a request by the platform's rule; a file that
// cannot be read leaves its card's picture as it was. Nothing is cached:
// every table reads its deck's files again. Requests belong to this
// component and end with it.
class GraphicsManager : public engine::Component, public CardArtPort {
public:
    static constexpr float kPassoCarte = 0.05f;

    // Scene content: one entry of each list per background.
    std::vector<engine::Picture> BgPossibili;
    std::vector<engine::Picture> BgTerrenoPossibili;
    engine::Ref<engine::SpriteRenderer> BG;
    engine::Ref<engine::SpriteRenderer> BGTerreno;
    // Leaves the background alone.
    bool skipint = false;
    // The lists come after the start, through setBackgrounds: the start
    // leaves the background to them.
    bool backgroundsLater = false;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // The background lists, when the scene has them only after the start
    // (they are read off the frame loop): the background goes up at once
    // if the start has been.
    void setBackgrounds(std::vector<engine::Picture> backdrops, std::vector<engine::Picture> felts);

    void CaricaEAssegnaCarte() override;
    engine::Coroutine ScaricaEAssegnaCartaSingola(int mazzo, std::string stem, float delay, int indiceFile);
    void RitornaStandardCartaFront(const std::string& path, int indiceFile);
    engine::Coroutine RitornaCartaFront(std::string path, int indiceFile);
    std::optional<engine::Picture> RitornaBackSpriteCarte() override;
    engine::Coroutine RitornaCartaBack(std::string path);

private:
    CardsManager* tavolo() const;
    void applicaSfondo();
    bool started_ = false;
    // Reads one file through a request; none (logged) when it fails.
    engine::Coroutine richiesta(std::string path, std::optional<engine::Picture>& out);
};

}  // namespace scopa
