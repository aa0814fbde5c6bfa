// Lookups and helpers every part of the controller shares.
#include <stdexcept>
#include <string>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"
#include "table/position_manager.h"
#include "table/table_hud.h"

namespace scopa {

// The constructor and destructor are defined here, where net::CallSession is a complete type, as
// destroying the session held by sessione_ requires.
CustomScripts::CustomScripts() = default;
CustomScripts::~CustomScripts() = default;

// These values belong to the device, not to the controller, so they outlast a match and must be
// reset when a new game starts.
CustomScriptsStatics& CustomScripts::statics(engine::Device& device) { return device.statics<CustomScriptsStatics>(); }

// Finds the network view on first use and builds the session on it, with the calls registered at
// the same time. Without the component it returns null, and the next call looks again.
net::NetworkView* CustomScripts::view() {
    if (!view_) {
        if (auto* rete = GetComponent<net::NetworkView>()) {
            view_ = rete;
            sessione_ = std::make_unique<net::CallSession>(*rete);
            sessione_->onCheckDone = [this](std::optional<std::size_t> differenza) { EsitoConfronto(differenza); };
            // The session must exist by now, since the registration dereferences it.
            RegistraChiamate(*sessione_);
        }
    }
    return view_.get();
}

net::NetworkView& CustomScripts::vista() {
    net::NetworkView* rete = view();
    if (!rete) throw std::runtime_error("the match controller has no network view");
    return *rete;
}

net::CallSession& CustomScripts::sessione() {
    // Called for its effect: it either creates the session through view() or throws, so the
    // dereference below never meets a null pointer.
    vista();
    return *sessione_;
}

// Only the match's master makes the controller, so its owner is that master
// on every device; the room's master role may pass to the other device while
// a seat is held, which changes nothing here.
bool CustomScripts::IsMasterClient() const {
    // Reads view_ directly, since this const method cannot create the view; until view() has found
    // it, the room's master role answers instead.
    if (const net::NetworkView* rete = view_.get()) return rete->isMine();
    return net::roomClient(device()).isMasterClient();
}

int CustomScripts::attoreMaster() const {
    // Must choose its source as IsMasterClient does, or the two could disagree about who the
    // master is.
    if (const net::NetworkView* rete = view_.get()) return rete->ownerActor();
    return net::roomClient(device()).masterActor();
}

CardsManager& CustomScripts::tavolo() const {
    CardsManager* stato = CardsManager::Instance(device());
    if (!stato) throw std::runtime_error("no table state (CardsManager) on this device");
    return *stato;
}

PositionManager& CustomScripts::posizioni() const {
    PositionManager* anchors = PositionManager::Instance(device());
    if (!anchors) throw std::runtime_error("no table anchors (PositionManager) on this device");
    return *anchors;
}

CardProperties& CustomScripts::carta(CardId id) {
    // Card ids start at 1, so card 1 is at index 0. Without this check id 0 would become -1 and
    // wrap to a huge index.
    if (!isCardId(id)) throw std::runtime_error("no card is numbered " + std::to_string(id));
    CardProperties* found = cardProperties[static_cast<std::size_t>(id - 1)].get();
    if (!found) throw std::runtime_error("the object of card " + std::to_string(id) + " is missing");
    return *found;
}

engine::Vector3 CustomScripts::ancora(const engine::Ref<engine::GameObject>& anchor, std::string_view nome) const {
    if (!anchor) throw std::runtime_error("the table anchor " + std::string(nome) + " is missing");
    return anchor->transform().position();
}

engine::Vector3 CustomScripts::ancora(const std::vector<engine::Ref<engine::GameObject>>& anchors, std::size_t i,
                                      std::string_view nome) const {
    // Named only when missing: slots are looked up many times a move.
    const auto chi = [&] { return std::string(nome) + " " + std::to_string(i); };
    if (i >= anchors.size()) throw std::runtime_error("the table has no anchor " + chi());
    // The single-anchor overload is called only to throw, with a name such as "PosMaster 2".
    if (!anchors[i]) return ancora(anchors[i], chi());
    return anchors[i]->transform().position();
}

engine::Vector3 CustomScripts::slotTavolo(int slot) const {
    // Tested before the cast, which would turn -1 into a huge index and a misleading message.
    if (slot < 0) throw std::runtime_error("no table slot " + std::to_string(slot));
    return ancora(posizioni().PosTavolo, static_cast<std::size_t>(slot), "PosTavolo");
}

bool CustomScripts::carteInizializzate() const {
    for (const auto& card : cardProperties) {
        if (!card) return false;
    }
    return true;
}

// A single missing card is enough to run the whole init() again.
void CustomScripts::initSeMancano() {
    if (!carteInizializzate()) init();
}

MatchSetup& CustomScripts::setup() const { return device().statics<MatchSetup>(); }

TurnClockPort* CustomScripts::turnClock() const { return device().statics<MatchPorts>().turnClock; }

void CustomScripts::SetScritta(int id) {
    if (TableHud* hud = TableHud::Instance(device())) hud->SetScritta(id);
}

void CustomScripts::VisualizeMessage(std::string_view message) { device().log().info(message); }

// Logs the reason and leaves through the room exit port, if one is set. It returns normally, so a
// caller that must not go on has to return itself.
void CustomScripts::Abbandona(std::string_view diagnostica, std::string_view dettaglio) {
    device().log().error(diagnostica);
    if (!dettaglio.empty()) device().log().error(dettaglio);
    if (RoomExitPort* uscita = device().statics<MatchPorts>().roomExit) uscita->DisconnessoPerNonRitorno();
}

}  // namespace scopa
