#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class CardsManager;
class GameManager;

// The match table's panels, under the table's canvas.
struct PannelliTavolo {
    engine::GameObject* ExitPanel;
    // The results panel; the results component sits on it.
    engine::GameObject* EndGamePanel;
    engine::GameObject* EndGameContainer;
    // Covers the table until the first cards arrive.
    engine::GameObject* ConnectingPanel;
    engine::GameObject* PannelloAvversarioDisconnesso;
};

PannelliTavolo buildTablePanels(engine::Device& device, engine::GameObject& canvas);

// The prompts, counters and overlay of the table, with the components
// that switch them, wired to the table state's references too.
void buildTableHud(engine::Device& device, engine::GameObject& canvas, const PannelliTavolo& pannelli,
                   CardsManager& tavolo);

}  // namespace scopa
