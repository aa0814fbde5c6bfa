// The master's deck and deals, how each device lays out a deal, and the
// table slots.
#include <algorithm>
#include <exception>
#include <vector>

#include <glm/common.hpp>

#include "engine/device.h"
#include "engine/physics.h"
#include "match/custom_scripts.h"
#include "match/match_hooks.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"
#include "rules/move_log.h"
#include "table/card_properties.h"
#include "table/orientations.h"
#include "table/position_manager.h"
#include "table/table_hud.h"

namespace scopa {
namespace {

constexpr std::size_t kCartePerMano = 3;
constexpr std::size_t kCarteInizialiTavolo = 4;
// A deal needs a full hand for each player.
constexpr std::size_t kMazzoMinimoPerDare = 2 * kCartePerMano;
// A card counts as lying in a slot this close to the slot's anchor.
constexpr float kRaggioSlot = 0.1f;
// The first hand card leans this way, each next one 5 degrees less.
constexpr float kInclinazionePrimaCartaMano = 5.0f;

// Draws from the back of the deck and stops early when it runs out. From {5, 9, 12} a draw of two
// appends 12, then 9, and leaves {5}. `quante` is a copy, so passing the deck's own size moves all
// of it.
void pescaDaMazzo(std::vector<CardId>& mazzo, std::vector<CardId>& destinazione, std::size_t quante) {
    for (std::size_t i = 0; i < quante && !mazzo.empty(); ++i) {
        destinazione.push_back(mazzo.back());
        mazzo.pop_back();
    }
}

// The std::min keeps the end iterator inside a hand of fewer than three cards; such a hand is
// copied whole.
std::vector<CardId> primeTre(const std::vector<CardId>& mano) {
    return {mano.begin(), mano.begin() + static_cast<std::ptrdiff_t>(std::min(mano.size(), kCartePerMano))};
}

}  // namespace

// Draws on the master's own lists; the other device learns the result from Ricevi3Carte.
void CustomScripts::EstraiTrecarte() {
    CardsManager* stato = CardsManager::Instance(device());
    if (!stato) {
        Abbandona("errore EstraiTrecarte", "no table state (CardsManager) on this device");
        return;
    }
    // Both players get three cards or neither does: with five left nothing is drawn, so the hands
    // cannot become uneven.
    if (stato->gameEnded || stato->CarteMazzoRimanenti.size() < kMazzoMinimoPerDare) return;
    pescaDaMazzo(stato->CarteMazzoRimanenti, stato->CarteMaster, kCartePerMano);
    pescaDaMazzo(stato->CarteMazzoRimanenti, stato->CarteOpponent, kCartePerMano);
}

void CustomScripts::EstraiQuattroCarte() {
    CardsManager& stato = tavolo();
    pescaDaMazzo(stato.CarteMazzoRimanenti, stato.CarteTavolo, kCarteInizialiTavolo);
}

// Builds a fixed position in place of a random deal. The named cards are taken out of the deck as
// they are placed, so none exists twice.
void CustomScripts::EstraiPerTest() {
    CardsManager& stato = tavolo();
    auto sposta = [&stato](std::initializer_list<CardId> carte, std::vector<CardId>& destinazione) {
        for (const CardId c : carte) {
            std::erase(stato.CarteMazzoRimanenti, c);
            destinazione.push_back(c);
        }
    };
    sposta({1, 11, 21, 31}, stato.CarteTavolo);
    sposta({2, 3, 4}, stato.CarteOpponent);
    sposta({22, 23, 24}, stato.CarteMaster);
    // The rest of the deck goes to the master's pile. With the deck empty, EstraiTrecarte draws
    // nothing more and the match is down to these hands.
    pescaDaMazzo(stato.CarteMazzoRimanenti, stato.VinteCarteMaster, stato.CarteMazzoRimanenti.size());
}

// The draw must come before the message, which carries the hands and the deck as they stand after
// it.
void CustomScripts::DaiAltreCarte() {
    if (TurnClockPort* clock = turnClock()) clock->StartConteggioControllo();
    EstraiTrecarte();
    InviaRicevi3Carte();
}

void CustomScripts::InviaRicevi3Carte() {
    const CardsManager& stato = tavolo();
    sessione().send("Ricevi3Carte", net::RpcTarget::All, IDPlayer, net::IntArray(primeTre(stato.CarteMaster)),
                    net::IntArray(primeTre(stato.CarteOpponent)), net::IntArray(stato.CarteMazzoRimanenti));
}

void CustomScripts::Ricevi3Carte(int /*idMsg*/, const std::vector<CardId>& MasterCards,
                                 const std::vector<CardId>& ClientsCards,
                                 const std::vector<CardId>& CarteMazzoRimanenti) {
    // The bot thinks longer before its first move of a hand it opens, and
    // longer still at a game's first deal.
    AggiuntaTempoRispostaIA =
        chiInizia ? 0.0f : QuantoAggiuntaTempoRispostaIA * (statics(device()).TurnoNumero == 1 ? 2.0f : 1.0f);
    try {
        initSeMancano();
        CardsManager& stato = tavolo();
        const PositionManager& anchors = posizioni();
        // The master lengthens a game's first deck view in its reset before
        // the deal; the other device does the same here, on the table of a
        // game not yet begun, so that both see the deal end, and the first
        // turn begin, at the same moment.
        if (!IsMasterClient() && stato.CarteTavolo.empty() && stato.VinteCarteMaster.empty() &&
            stato.VinteCarteOpponent.empty()) {
            temporitiramazzo = defaultTempoMazzo + temporitiramazzoextra;
        }
        StartCoroutine(BloccaTocchi(0.0f, true));
        StartCoroutine(BloccaTocchi(temporitiramazzo, false));

        const engine::Vector3 mazzo = ancora(anchors.PosMazzo, "PosMazzo");
        const engine::Vector3 fuori = ancora(anchors.PosMazzoOUT, "PosMazzoOUT");
        for (const CardId c : CarteMazzoRimanenti) {
            carta(c).SetDesination(mazzo, 0.0f);
            carta(c).SetDesination(fuori, temporitiramazzo);
        }
        temporitiramazzo = defaultTempoMazzo;
        for (const CardId c : MasterCards) carta(c).SetDesination(mazzo, 0.0f);
        for (const CardId c : ClientsCards) carta(c).SetDesination(mazzo, 0.0f);

        if (!IsMasterClient()) {
            stato.CarteMaster = ClientsCards;
            stato.CarteOpponent = MasterCards;
        }
        const std::vector<CardId>& mie = IsMasterClient() ? MasterCards : ClientsCards;
        const std::vector<CardId>& sue = IsMasterClient() ? ClientsCards : MasterCards;
        float d = tempoDaiCarteMano;
        float inclinazione = kInclinazionePrimaCartaMano;
        for (std::size_t i = 0; i < kCartePerMano; ++i) {
            if (i < mie.size()) {
                CardProperties& c = carta(mie[i]);
                c.SetDesination(ancora(anchors.PosMaster, i, "PosMaster"), d, false, SuonoCarta::Mano);
                c.SetOrientation({FacciaSopraMani.x, FacciaSopraMani.y, inclinazione}, d);
            }
            d += incrementoDaiCarte;
            if (i < sue.size()) {
                CardProperties& c = carta(sue[i]);
                c.SetDesination(ancora(anchors.PosOpponent, i, "PosOpponent"), d, false, SuonoCarta::Mano);
                c.SetOrientation(FacciaSotto, d);
            }
            inclinazione -= 5.0f;
            d += incrementoDaiCarte;
        }
        if (TurnClockPort* clock = turnClock()) clock->ConfirmRitornoControllo();
    } catch (const std::exception& e) {
        Abbandona("errore Ricevi3Carte", e.what());
    }
}

// The flag changes after the wait, not at the call, which lets Ricevi3Carte start the block and
// its release together.
engine::Coroutine CustomScripts::BloccaTocchi(float dopo, bool blocca) {
    co_await engine::WaitSeconds{dopo};
    inAnimationDaiCarte = blocca;
}

void CustomScripts::RiceviCarteTavoloIniziali(int /*idMsg*/, const std::vector<CardId>& CarteTavoloR) {
    JustCloseRoom();
    StartCoroutine(DelayCallAnalytics());
    try {
        initSeMancano();
        CardsManager& stato = tavolo();
        PositionManager& anchors = posizioni();
        inizioLog_ = constantVariables(device()).ListaMosse.size();
        if (!IsMasterClient()) {
            stato.CarteTavolo = CarteTavoloR;
            // The table opens a game. The master restarts its turn counter
            // before every game; the other device must too, or from the
            // second game on its move records carry the turns of every game
            // since start-up. The first turn message then makes it 1 here
            // as on the master.
            statics(device()).TurnoNumero = 0;
            // Its move log, too, holds this game's moves from here on, as the
            // master's does, so that the history shows this game alone.
            constantVariables(device()).InizializzaListaMosse();
        }
        // A game left while a falsetta waited for its answer leaves its 20 s
        // waits in the device's statics; every game starts from the normal
        // ones.
        RipristinaAttese();
        const engine::Vector3 mazzo = ancora(anchors.PosMazzo, "PosMazzo");
        float d = tempoCarteIniziali;
        for (std::size_t i = 0; i < CarteTavoloR.size(); ++i) {
            CardProperties& c = carta(CarteTavoloR[i]);
            const int slot = static_cast<int>(i);
            c.SetDesination(mazzo, 0.0f);
            c.SetDesination(slotTavolo(slot), d, false, SuonoCarta::Tavolo);
            c.SetOrientation(FacciaSopraTavolo(), d);
            anchors.PosTableChck.at(i) = true;
            d += incrementoDaiCarte;
        }
        if (TableHud* hud = TableHud::Instance(device())) hud->DisableConnectingPanel();
    } catch (const std::exception& e) {
        Abbandona("errore RiceviCarteTavoloIniziali", e.what());
    }
}

void CustomScripts::JustCloseRoom() {
    // Only the master may change the room; on the other device it is
    // closed already or about to be.
    net::RoomClient& client = net::roomClient(device());
    // A room that is already closed is left alone, so a further call sends no new room changes.
    if (!client.isMasterClient() || !client.roomIsOpen()) return;
    client.setRoomOpen(false);
    client.setRoomVisible(false);
}

// The name is put together after the half second, from the setup as it is then. A bot game with
// falsetta against a friend setting would give "BOT_GAME_FAL_FRD". Without a LogEvent hook nothing
// is reported.
engine::Coroutine CustomScripts::DelayCallAnalytics() {
    co_await engine::WaitSeconds{0.5};
    std::string evento = setup().IsFakeMatch ? "BOT_GAME" : "ONLINE_GAME";
    if (setup().IsScopaFalsetta) evento += "_FAL";
    if (setup().PlayFriendState != 0) evento += "_FRD";
    if (const auto& log = device().statics<MatchHooks>().LogEvent) log(evento);
}

// Rebuilds the slot flags from where the card colliders lie now, not from CarteTavolo. Cards found
// beyond the regular slots are also listed, in slot order, for ControllaRiordineCarte. Earlier
// marks and the earlier list are discarded.
void CustomScripts::AggiornaCheckPosizioniCarte() {
    PositionManager& anchors = posizioni();
    CardsManager& stato = tavolo();
    stato.ListaCarteDaRiordinareSuTavolo.clear();
    anchors.PosTableChck.assign(anchors.PosTavolo.size(), false);
    std::vector<engine::Vector3> slots;
    slots.reserve(anchors.PosTavolo.size());
    for (std::size_t slot = 0; slot < anchors.PosTavolo.size(); ++slot) slots.push_back(slotTavolo(static_cast<int>(slot)));
    // The bounding box below starts from the first slot, so a table without slots has to stop
    // here.
    if (slots.empty()) return;
    // Nothing moves during the check: every slot tests the same boxes, and
    // only those of cards near the slots (not those in the hands, the piles
    // or the deck) can touch one.
    engine::physics::ColliderBoxes boxes(device());
    engine::Vector3 low = slots.front();
    engine::Vector3 high = slots.front();
    // Grows a box around all slots. Starting from a real slot rather than from zero keeps the
    // origin out of it when the table lies elsewhere.
    for (const engine::Vector3& at : slots) {
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    boxes.keepNear(low, high, kRaggioSlot);
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        for (engine::BoxCollider* collider : boxes.overlapSphere(slots[slot], kRaggioSlot)) {
            // Other things with a collider may touch the slot; they neither occupy it nor end the
            // search.
            if (!collider->GetComponent<CardProperties>()) continue;
            anchors.PosTableChck[slot] = true;
            if (slot >= static_cast<std::size_t>(PositionManager::kSlotRegolari)) {
                stato.ListaCarteDaRiordinareSuTavolo.emplace_back(&collider->gameObject());
            }
            // One card is enough to fill a slot, so at most one card per slot enters the reorder
            // list.
            break;
        }
    }
}

// Lays a single card in the first free slot. The flags are refreshed first because cards may have
// moved since they were last computed.
void CustomScripts::AssegnaCartaToTable(CardId id) {
    AggiornaCheckPosizioniCarte();
    const int slot = posizioni().PrimoSlotLibero();
    if (slot < 0) {
        device().log().warning("every table slot is taken; card " + std::to_string(id) + " stays where it is");
        return;
    }
    CardProperties& c = carta(id);
    c.SetDesination(slotTavolo(slot), 0.0f, false, SuonoCarta::Tavolo);
    c.SetOrientation(FacciaSopraTavolo(), 0.0f);
}

// RiportaSulTavolo lays several cards in one go with pos 0, 1, 2 and so on. Their moves are
// delayed, so the refreshed flags still show the earlier cards' slots as empty, and pos is what
// keeps the cards apart. When no slot is found the card is not moved.
void CustomScripts::AssegnaCartaToTablePosition(CardId id, int pos, float delay) {
    AggiornaCheckPosizioniCarte();
    const int slot = posizioni().SlotLiberoNumero(pos);
    if (slot < 0) return;
    CardProperties& c = carta(id);
    c.SetDesination(slotTavolo(slot), delay, false, SuonoCarta::Tavolo);
    c.SetOrientation(FacciaSopraMani, 0.0f);
}

// Pulls cards from the extra slots into gaps among the regular ones, lowest slot first. With
// regular slots 0 and 1 taken and 2 free, the first listed card goes to 2.
void CustomScripts::ControllaRiordineCarte() {
    AggiornaCheckPosizioniCarte();
    PositionManager& anchors = posizioni();
    // This is a reference to the shared list, which AggiornaCheckPosizioniCarte clears. Calling
    // that, or AssegnaCartaToTable, inside the loop would empty the list while it is being walked.
    const auto& fuoriPosto = tavolo().ListaCarteDaRiordinareSuTavolo;
    std::size_t prossima = 0;
    for (std::size_t slot = 0; slot < anchors.PosTavolo.size() && prossima < fuoriPosto.size(); ++slot) {
        const bool regolare = slot < static_cast<std::size_t>(PositionManager::kSlotRegolari);
        // Extra slots are not skipped when taken, since their occupants are the very cards being
        // moved. If no regular slot is free, cards in the second and fourth extra slots close up
        // into the first and second.
        if (regolare && anchors.PosTableChck[slot]) continue;
        const engine::Ref<engine::GameObject>& oggetto = fuoriPosto[prossima++];
        CardProperties* c = oggetto ? oggetto->getComponent<CardProperties>() : nullptr;
        if (!c) continue;
        anchors.PosTableChck[slot] = true;
        c->SetDesination(slotTavolo(static_cast<int>(slot)), 0.0f, false, SuonoCarta::Tavolo);
        c->SetOrientation(FacciaSopraTavolo(), 0.0f);
    }
}

// The scopa:: prefix is needed: inside the class the plain name finds this method and hides the
// free function. The orientation uses the device's random source, so two cards need not lie at the
// same angle.
engine::Vector3 CustomScripts::FacciaSopraTavolo() { return scopa::FacciaSopraTavolo(device().random()); }

}  // namespace scopa
