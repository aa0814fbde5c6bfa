/*
 * Reads and steers a simulated device from outside, through the game's own singletons, per-device
 * statics, stored preferences and room client. Small predicates tell which scene or panel a device
 * has reached, two actions choose a random game and leave a room, and describeDevice gathers the
 * state into one line of text. At the end of a game recordSide copies the table, the moves and the
 * totals into a SideRecord, and botSide mirrors such a record for an opponent that has no device
 * of its own. The singletons can be absent, depending on the scene, so nearly every function tests
 * for them first.
 */
#include "play/device_views.h"

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "online/disconnection_reason.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/menu_avversario_disconnesso.h"
#include "online/scene_names.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"
#include "rules/match_setup.h"
#include "scoring/menu_endgame.h"
#include "scoring/running_total.h"
#include "shell/panel_iniziale.h"
#include "table/card_properties.h"

namespace scopa::sim {
namespace {

// Kept in the device's statics, so each device remembers its own controller between calls of
// tableController.
struct KnownController {
    engine::Ref<CustomScripts> controller;
};

MenuEndgame* resultsPanelOf(engine::Device& device) {
    const CardsManager* table = CardsManager::Instance(device);
    if (!table || !table->EndGamePanel) return nullptr;
    return table->EndGamePanel->getComponent<MenuEndgame>();
}

// The records of the game that has just ended: each game's records close
// with its end-of-game sweep, so they run from after the previous sweep.
std::vector<ConstantMoves> currentGameMoves(const std::vector<ConstantMoves>& log) {
    // Searches backwards twice: first for the last sweep, which closes the range, then for the one
    // before it, which stays outside. With plays P and sweeps S, the log P P S P P S P gives end 6
    // and start 3, so the result is P P S and the trailing P of a newer game is left out. With one
    // sweep the range starts at 0; with none both ends are 0 and the result is empty.
    std::size_t end = log.size();
    while (end > 0 && log[end - 1].idMossa != idMossa::LastMove) --end;
    std::size_t start = end == 0 ? 0 : end - 1;
    while (start > 0 && log[start - 1].idMossa != idMossa::LastMove) --start;
    return {log.begin() + static_cast<std::ptrdiff_t>(start), log.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The end-of-game count of one side's piles and counters, as its results
// panel makes it.
EndGameCount countSide(const SideRecord& side) {
    EndGameInput input;
    input.VinteCarteMaster = side.VinteCarteMaster;
    input.VinteCarteOpponent = side.VinteCarteOpponent;
    input.ScopeMaster = side.ScopeMaster;
    input.ScopeOpponent = side.ScopeOpponent;
    input.PuntiBluffMaster = side.PuntiBluffMaster;
    input.PuntiBluffOpponent = side.PuntiBluffOpponent;
    // The language is fixed, so the count doesn't follow any setting of the device.
    return countEndGame(input, TitleLanguage::Italian);
}

}  // namespace

// While a load is under way the answer is false, even for the scene that is still active.
bool inScene(engine::Device& device, const char* scene) {
    return !device.scenes().isLoading() && device.scenes().active().name == scene;
}

// The client must also have dropped its connection: a device back in the scene but still connected
// is not ready yet.
bool readyAtTheLauncher(engine::Device& device) {
    return inScene(device, kLauncherScene) && Launcher::Instance(device) && !net::roomClient(device).isConnected();
}

// Only sets up the choice and starts nothing. The friend's state and room are reset too, so that
// values left by an earlier game don't carry over into a random one.
void pickRandomGame(engine::Device& device, bool falsetta) {
    MatchSetup& setup = device.statics<MatchSetup>();
    setup.IsScopaFalsetta = falsetta;
    setup.PlayFriendState = 0;
    setup.PlayWithFriendRoom.clear();
}

// The game manager leaves in the game's own way when it exists; the connection is cut directly
// only without one. With neither a manager nor a connection this does nothing.
void leaveTheRoom(engine::Device& device) {
    if (GameManager* manager = GameManager::Instance(device)) {
        manager->LeaveRoom();
    } else if (net::roomClient(device).isConnected()) {
        net::roomClient(device).disconnect();
    }
}

bool resultsPanelShown(engine::Device& device) {
    const CardsManager* table = CardsManager::Instance(device);
    if (!table || !table->gameEnded || !table->EndGamePanel || !table->EndGamePanel->activeInHierarchy()) return false;
    // The panel has counted once its body shows.
    const MenuEndgame* panel = resultsPanelOf(device);
    // A panel object without a MenuEndgame component has no body to wait for, so being active is
    // enough.
    return !panel || (panel->Container && panel->Container->activeSelf());
}

// Goes by the same rule as resultsPanelShown: the panel must be active and its body showing, or
// the panel must have no such component.
bool opponentGonePanelDone(engine::Device& device) {
    const GameManager* manager = GameManager::Instance(device);
    if (!manager || !manager->PannelloAvversarioDisconnesso || !manager->PannelloAvversarioDisconnesso->activeSelf()) {
        return false;
    }
    const auto* panel = manager->PannelloAvversarioDisconnesso->getComponent<menuAvversarioDisconnesso>();
    return !panel || (panel->Container && panel->Container->activeSelf());
}

// Counts backwards from the newest record and stops at the first sweep, so the count falls to 0 as
// soon as a game's sweep is logged. Records that isPlay rejects are passed over without ending the
// walk.
int playsInCurrentGame(engine::Device& device) {
    int plays = 0;
    const std::vector<ConstantMoves>& log = device.statics<ConstantVariables>().ListaMosse;
    // The log runs from the last game's sweep, if it is still there.
    for (auto it = log.rbegin(); it != log.rend() && it->idMossa != idMossa::LastMove; ++it) {
        if (isPlay(*it)) ++plays;
    }
    return plays;
}

int storedTotalScore(engine::Device& device) { return device.prefs().getInt(kTotalScoreKey, 0); }

// The panel on screen takes precedence over the stored preference, which is read only when there
// is no panel. 0 is also the value when nothing is stored, and describeDevice leaves it out.
int disconnectionReason(engine::Device& device) {
    if (const PanelIniziale* schermata = PanelIniziale::Instance(device)) return static_cast<int>(schermata->motivoMostrato());
    return device.prefs().getInt(kDisconnessioneConnessioneKey, 0);
}

bool loggedIn(engine::Device& device) { return !device.prefs().getString(kNomeUtenteKey, "").empty(); }

CustomScripts* tableController(engine::Device& device) {
    engine::Ref<CustomScripts>& known = device.statics<KnownController>().controller;
    // The world is searched only when the remembered controller is gone or its object is inactive,
    // as after a change of table; otherwise the call costs one check. The result can be null, and
    // then the next call searches again.
    if (!known || !known->gameObject().activeInHierarchy()) known = device.world().findObjectOfType<CustomScripts>();
    return known.get();
}

// Builds the line from left to right, adding most parts only when they have something to tell. It
// goes through tableController, so it may also refresh the remembered controller.
std::string describeDevice(engine::Device& device) {
    const net::RoomClient& client = net::roomClient(device);
    std::string line = device.name() + " in " + device.scenes().active().name;
    if (client.inRoom()) {
        line += ", room " + client.roomName() + " of " + std::to_string(client.roomPlayerCount()) +
                (client.isMasterClient() ? " as master" : "");
    } else {
        line += client.isConnected() ? ", connected in no room" : ", not connected";
    }
    if (device.statics<MatchSetup>().IsFakeMatch) line += ", against the bot";
    line += ", " + std::to_string(playsInCurrentGame(device)) + " plays";
    if (const CustomScripts* controller = tableController(device)) {
        line += ", play state " + std::to_string(static_cast<int>(controller->statoGioco));
        if (controller->CalledBluff != FalsettaPendente::Nessuna) {
            line += ", falsetta pending (" + std::to_string(static_cast<int>(controller->CalledBluff)) + ")";
        }
    }
    // The number is the size of the list, empty references included; the loop skips those, so
    // fewer cards may be detailed than counted.
    if (const auto moving = device.statics<CardPropertiesStatics>().ListaAnimazioni.size()) {
        line += ", " + std::to_string(moving) + " cards moving";
        for (const auto& card : device.statics<CardPropertiesStatics>().ListaAnimazioni) {
            if (!card) continue;
            line += " [card " + std::to_string(card->myValue) + ", look " +
                    std::to_string(static_cast<int>(card->AttivaAnimazioneSelezione)) + ", " +
                    std::to_string(engine::distance(card->transform().position(), card->destination)) + " away]";
        }
    }
    if (const int reason = disconnectionReason(device)) line += ", reason " + std::to_string(reason);
    const auto& recent = device.log().recent();
    // Walks from the newest log line back and stops at the first match, so only the latest error
    // is shown. The match is case-sensitive.
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        if (it->find("errore") != std::string::npos) {
            line += ", last error: " + *it;
            break;
        }
    }
    return line;
}

// Needs a CardsManager on the device, which is used without a test, and is meant for after the
// end-of-game sweep: before it, currentGameMoves would give the previous game's records or none.
SideRecord recordSide(engine::Device& device) {
    const CardsManager& table = *CardsManager::Instance(device);
    SideRecord side;
    side.VinteCarteMaster = table.VinteCarteMaster;
    side.VinteCarteOpponent = table.VinteCarteOpponent;
    side.ScopeMaster = table.ScopeMaster;
    side.ScopeOpponent = table.ScopeOpponent;
    side.PuntiBluffMaster = table.PuntiBluffMaster;
    side.PuntiBluffOpponent = table.PuntiBluffOpponent;
    side.CarteMaster = table.CarteMaster;
    side.CarteOpponent = table.CarteOpponent;
    side.CarteTavolo = table.CarteTavolo;
    side.CarteMazzoRimanenti = table.CarteMazzoRimanenti;
    side.moves = currentGameMoves(device.statics<ConstantVariables>().ListaMosse);
    side.room = net::roomClient(device).roomName();

    // The count comes first because the panel's totals then replace only its two point fields; the
    // rest of it stays as counted from the piles. Without a panel the counted totals stand.
    side.count = countSide(side);
    // The totals are the ones the device's own results panel showed.
    if (const MenuEndgame* panel = resultsPanelOf(device)) {
        side.count.puntiMaster = panel->puntiMaster;
        side.count.puntiOpponent = panel->puntiOpponent;
    }
    return side;
}

// Swaps every master and opponent pair: a host with ScopeMaster 3 and ScopeOpponent 1 gives the
// bot 1 and 3. The table's cards belong to neither side and are copied as they are.
SideRecord botSide(const SideRecord& host) {
    SideRecord bot;
    bot.VinteCarteMaster = host.VinteCarteOpponent;
    bot.VinteCarteOpponent = host.VinteCarteMaster;
    bot.ScopeMaster = host.ScopeOpponent;
    bot.ScopeOpponent = host.ScopeMaster;
    bot.PuntiBluffMaster = host.PuntiBluffOpponent;
    bot.PuntiBluffOpponent = host.PuntiBluffMaster;
    bot.CarteMaster = host.CarteOpponent;
    bot.CarteOpponent = host.CarteMaster;
    bot.CarteTavolo = host.CarteTavolo;
    // Counted again from the swapped piles rather than copied, so that the whole count is seen
    // from the bot's seat. The totals must be set after this, or the count would overwrite them.
    bot.count = countSide(bot);
    // The totals the device's own panel showed, seen from the bot's seat.
    bot.count.puntiMaster = host.count.puntiOpponent;
    bot.count.puntiOpponent = host.count.puntiMaster;
    return bot;
}

}  // namespace scopa::sim
