#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class TableHud;

struct TableHudStatics {
    engine::Ref<TableHud> Instance;
};

// The prompts, counters and panels of the table screen that the table state
// switches. The scene builder fills the references; the table state and the
// cards reach the component through Instance.
class TableHud : public engine::Component {
public:
    // One prompt shown at a time: 0 choose a hand card, 1 choose table
    // cards, 2 the opponent's turn, 3 the local move is under way.
    std::vector<engine::Ref<engine::GameObject>> Scritte;
    // Shown while a card is in a selection look.
    engine::Ref<engine::GameObject> ScrittaSeleziona;
    engine::Ref<engine::Text> CarteRimanenti;
    engine::Ref<engine::Text> NomeAvversario;
    // The local player's own name, beside their clock.
    engine::Ref<engine::Text> NomeMio;
    // Covers the table until it is dealt; a scene may have none.
    engine::Ref<engine::GameObject> ConnectingPanel;
    engine::Ref<engine::GameObject> ExitPanel;
    // How many cards lie in both hands, on the table and in both captured
    // piles. Set by the table state, which owns those lists; the counter
    // leaves its text alone while it is unset.
    std::function<int()> CarteInGioco;

    void Start() override;
    // The device's back key opens and closes the exit panel.
    void Update() override;
    // Update only answers the back key.
    double updateIdleUntil(double frameStep) const override;

    static TableHud* Instance(engine::Device& device);

    void SetScritta(int id);
    void ScrittaSelezionaSwitch(bool visible);
    void AggiornaNumeroCarteRimanenti();
    void SetNomeAvversario(const std::string& nome);
    void SetNomeMio(const std::string& nome);
    // Every prompt hidden: the game is over and the results show.
    void NascondiScritte();
    void DisableConnectingPanel();
    // What the back key does on the table: opens the exit panel, or closes it.
    void voidChiamatoUscita();
};

}  // namespace scopa
