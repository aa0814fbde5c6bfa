#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class CardsManager;
class GameManager;
class ManagerPointer;

// Under everything else on the canvas: the area whose taps reach the
// table camera's ray (ManagerPointer.ActionButtonPressed).
void buildTapArea(engine::Device& device, engine::GameObject& canvas);

// The prompts, counters, clocks, falsetta controls and darkening of the
// table, with the components that switch them, wired to the table state's
// references too.
void buildTableHud(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo);
// The two turn clocks: the local player's at the bottom left, the
// opponent's at the top left.
void buildTurnClocks(engine::Device& device, engine::GameObject& canvas, ManagerPointer& orologio);

// The corner exit control and the panels over the table: the exit panel,
// the connecting panel (it covers the table until the first cards arrive),
// the results panel, which carries the results component, the line that
// the opponent is reconnecting, the opponent-disconnected panel and, over
// all of them, the panel of this device's own lost link, wired to the table
// state, the room manager and the turn clock. Built last, so that they lie
// over everything else.
void buildTablePanels(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo, GameManager& stanza,
                      ManagerPointer& orologio);

}  // namespace scopa
