#pragma once

// A minimal table scene and a two-device match over the in-process room
// service, for tests and the simulator. Nothing here needs GoogleTest.

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/physics.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"
#include "match/match_ports.h"
#include "net/client_transport.h"
#include "net/local_room_hub.h"
#include "net/call_session.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/capture_choice.h"
#include "rules/cards_manager.h"
#include "support/test_device.h"
#include "table/animazione_oscura.h"
#include "table/card_properties.h"
#include "table/position_manager.h"
#include "table/table_hud.h"
#include "table/ui_manager.h"

namespace scopa::testing {

inline constexpr const char* kTemplateCustomScripts = "CustomScripts";
inline constexpr int kSlotTavolo = 16;  // 6 regular, 10 overflow
inline constexpr float kPassoSlot = 2.0f;

// Where the fixture puts its anchors. Table slots lie in a row 2 units apart,
// so two cards never overlap; everything else is well away from that row.
inline engine::Vector3 posizioneSlot(int slot) { return {kPassoSlot * static_cast<float>(slot), 0.0f, 0.0f}; }

// The objects of one device's table, as a table scene would build them.
struct MatchTable {
    CardsManager* cards = nullptr;
    PositionManager* positions = nullptr;
    TableHud* hud = nullptr;
    UIManager* ui = nullptr;
    ComandiFalsetta* falsetta = nullptr;
    AnimazioneOscura* overlay = nullptr;
    std::array<CardProperties*, kCarteNelMazzo> carte{};  // index CardId - 1
    engine::GameObject* endGamePanel = nullptr;
    engine::GameObject* connectingPanel = nullptr;
    std::vector<engine::GameObject*> prompts;  // 0 choose a card .. 3 wait

    CardProperties& carta(CardId id) const { return *carte[static_cast<std::size_t>(id - 1)]; }
    // The prompt shown, or -1.
    int promptShown() const {
        for (std::size_t i = 0; i < prompts.size(); ++i) {
            if (prompts[i]->activeSelf()) return static_cast<int>(i);
        }
        return -1;
    }
};

inline engine::GameObject& anchorAt(engine::Device& device, const std::string& name, engine::Vector3 at) {
    engine::GameObject& object = device.createObject(name);
    object.transform().setPosition(at);
    return object;
}

// Builds the table in the device's current scene: the table state with its
// 40 cards (each with a collider and a body child), the anchors (3 + 3 hand
// places, 4 show places, 2 piles, deck, off-table deck, 16 table slots), the
// HUD with its 4 prompts, the capture controls and the darkening overlay.
inline MatchTable buildMatchTable(engine::Device& device) {
    MatchTable table;
    engine::GameObject& root = device.createObject("Tavolo");

    table.positions = &root.addComponent<PositionManager>();
    PositionManager& pm = *table.positions;
    for (int i = 0; i < 3; ++i) {
        pm.PosMaster.emplace_back(&anchorAt(device, "PosMaster", {kPassoSlot * i, -10.0f, 0.0f}));
        pm.PosOpponent.emplace_back(&anchorAt(device, "PosOpponent", {kPassoSlot * i, 10.0f, 0.0f}));
    }
    for (int i = 0; i < 4; ++i) {
        pm.PosEvidenziate.emplace_back(&anchorAt(device, "PosEvidenziate", {kPassoSlot * i, -5.0f, 0.0f}));
    }
    for (int slot = 0; slot < kSlotTavolo; ++slot) {
        pm.PosTavolo.emplace_back(&anchorAt(device, "PosTavolo", posizioneSlot(slot)));
    }
    pm.PosVinteMaster = &anchorAt(device, "PosVinteMaster", {-10.0f, -10.0f, 0.0f});
    pm.PosVintOpponent = &anchorAt(device, "PosVintOpponent", {-10.0f, 10.0f, 0.0f});
    pm.PosMazzo = &anchorAt(device, "PosMazzo", {-10.0f, 5.0f, 0.0f});
    pm.PosMazzoOUT = &anchorAt(device, "PosMazzoOUT", {-20.0f, 5.0f, 0.0f});

    table.cards = &root.addComponent<CardsManager>();
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        engine::GameObject& object = device.createObject("Carta" + std::to_string(i + 1));
        object.transform().setPosition({-20.0f, 5.0f, 0.0f});
        device.createObject("Contenitore", &object);
        auto& collider = object.addComponent<engine::BoxCollider>();
        collider.size = {1.0f, 1.5f, 0.02f};
        CardProperties& card = object.addComponent<CardProperties>();
        card.myValue = i + 1;
        table.carte[static_cast<std::size_t>(i)] = &card;
        table.cards->Cards[static_cast<std::size_t>(i)] = &object;
    }
    table.endGamePanel = &device.createObject("EndGamePanel");
    table.endGamePanel->setActive(false);
    table.cards->EndGamePanel = table.endGamePanel;
    table.cards->EndGameContainer = &device.createObject("EndGameContainer", table.endGamePanel);

    engine::GameObject& hudObject = device.createObject("TableHud");
    table.hud = &hudObject.addComponent<TableHud>();
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& prompt = device.createObject("Scritta" + std::to_string(i), &hudObject);
        prompt.setActive(false);
        table.prompts.push_back(&prompt);
        table.hud->Scritte.emplace_back(&prompt);
    }
    table.connectingPanel = &device.createObject("ConnectingPanel", &hudObject);
    table.hud->ConnectingPanel = table.connectingPanel;
    table.hud->NomeAvversario = &device.createObject("NomeAvversario", &hudObject).addComponent<engine::Text>();
    table.hud->NomeMio = &device.createObject("NomeMio", &hudObject).addComponent<engine::Text>();
    table.hud->CarteRimanenti = &device.createObject("CarteRimanenti", &hudObject).addComponent<engine::Text>();

    engine::GameObject& uiObject = device.createObject("UIManager");
    table.ui = &uiObject.addComponent<UIManager>();
    for (auto* button : {&table.ui->BgScelta, &table.ui->BottoneOkCarte, &table.ui->BottoneGIRACarte,
                         &table.ui->ButtonConfirmBluff, &table.ui->ButtonDenyBluff, &table.ui->ButtonBluffa}) {
        *button = &device.createObject("Pulsante", &uiObject);
    }
    engine::GameObject& resultBox = device.createObject("RisultatoBluff", &uiObject);
    resultBox.addComponent<engine::CanvasGroup>();
    table.ui->testoRisultatoBluff = &device.createObject("TestoRisultatoBluff", &resultBox).addComponent<engine::Text>();
    table.falsetta = &uiObject.addComponent<ComandiFalsetta>();
    engine::GameObject& overlayObject = device.createObject("AnimazioneOscura");
    table.overlay = &overlayObject.addComponent<AnimazioneOscura>();
    table.overlay->sr.emplace_back(&overlayObject.addComponent<engine::SpriteRenderer>());
    return table;
}

// The controller's network object, built alike on every device.
inline void registerCustomScriptsTemplate(engine::Device& device) {
    device.templates().add(kTemplateCustomScripts, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& object = d.createObject(kTemplateCustomScripts);
        object.addComponent<net::NetworkView>();
        object.addComponent<CustomScripts>();
        return object;
    });
}

// Records what the controller asks of the turn clock, one line per call.
class RecordingTurnClock final : public TurnClockPort {
public:
    std::vector<std::string> calls;
    CustomScripts* segnalatore = nullptr;

    void StartCronometro(bool Mio) override { calls.push_back(Mio ? "StartCronometro mio" : "StartCronometro suo"); }
    void StopCronometro() override { calls.push_back("StopCronometro"); }
    void StartConteggioControllo() override { calls.push_back("StartConteggioControllo"); }
    void ConfirmRitornoControllo() override { calls.push_back("ConfirmRitornoControllo"); }
    void ResetMosseAuto() override { calls.push_back("ResetMosseAuto"); }
    void SetSegnalatore(CustomScripts* controller) override { segnalatore = controller; }
};

class RecordingRoomExit final : public RoomExitPort {
public:
    int calls = 0;
    void DisconnessoPerNonRitorno() override { ++calls; }
};

// One remote call as it went over the wire, in the order the devices sent it.
struct WireCall {
    std::string device;
    std::string name;
    std::vector<net::Value> args;
};

// Passes everything through to the hub and notes every remote call sent.
class SpyTransport final : public net::ClientTransport {
public:
    SpyTransport(std::unique_ptr<net::ClientTransport> inner, std::string device, std::vector<WireCall>& journal)
        : inner_(std::move(inner)), device_(std::move(device)), journal_(journal) {}

    void send(net::Request request) override {
        if (const auto* call = std::get_if<net::RpcRequest>(&request)) {
            journal_.push_back(WireCall{device_, call->name, call->args});
        }
        inner_->send(std::move(request));
    }
    std::vector<net::Event> poll() override { return inner_->poll(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void breakLink() override { inner_->breakLink(); }

private:
    std::unique_ptr<net::ClientTransport> inner_;
    std::string device_;
    std::vector<WireCall>& journal_;
};

// One device at the table: its table, its fake turn clock and room exit
// registered in the match ports.
struct MatchPeer {
    MatchPeer(const std::filesystem::path& folder, const std::string& name, std::uint64_t seed, net::LocalRoomHub& hub,
              std::vector<WireCall>& journal)
        : device(engine::testing::testDeviceOptions(folder, name, seed)) {
        device.log().setStderrLevel(engine::LogLevel::Error);
        registerCustomScriptsTemplate(device);
        // The classic mode unless a test asks for the falsetta one.
        device.statics<MatchSetup>().IsScopaFalsetta = false;
        table = buildMatchTable(device);
        device.statics<MatchPorts>() = MatchPorts{&clock, &exit};
        net::roomClient(device).useTransport([&hub, &journal, name] {
            return std::make_unique<SpyTransport>(hub.openConnection(), name, journal);
        });
    }
    ~MatchPeer() { device.statics<MatchPorts>() = MatchPorts{}; }
    MatchPeer(const MatchPeer&) = delete;
    MatchPeer& operator=(const MatchPeer&) = delete;

    net::RoomClient& client() { return net::roomClient(device); }
    MatchSetup& setup() { return device.statics<MatchSetup>(); }
    CardsManager& stato() { return *table.cards; }
    CustomScripts* controller() { return device.world().findObjectOfType<CustomScripts>(); }
    CustomScripts& cs() { return *controller(); }
    int turno() { return CustomScripts::statics(device).TurnoNumero; }
    bool sceltaAperta() { return controller() && cs().statoGioco == StatoGioco::SceltaCarta && !cs().ToccoInAttesa(); }

    // Plays the first hand card as a player's taps would: the card, then, when
    // it can capture in several ways, the table cards of the first way.
    void giocaPrimaCarta() {
        const CardId carta = stato().CarteMaster.front();
        cs().SelezionataCarta(carta);
        if (cs().statoGioco != StatoGioco::SceltaCarteTavolo) return;
        const auto combinazioni = CercaPossibiliCombinazioni(stato().CarteTavolo, carta);
        for (const CardId presa : tableCardsForCombination(stato().CarteTavolo, combinazioni.front())) {
            cs().SelezionataCarta(presa);
        }
    }

    // The move the bot would send for its side of a bot game: the first
    // card of its hand, with the first capture that card can make.
    void muoviBot() {
        const CardId carta = stato().CarteOpponent.front();
        const auto combinazioni = CercaPossibiliCombinazioni(stato().CarteTavolo, carta);
        const net::IntArray presa =
            combinazioni.empty() ? std::nullopt
                                 : net::IntArray(tableCardsForCombination(stato().CarteTavolo, combinazioni.front()));
        cs().sessione().send("MasterCalledMove", net::RpcTarget::MasterClient, carta, presa, false, false);
    }

    engine::Device device;
    MatchTable table;
    RecordingTurnClock clock;
    RecordingRoomExit exit;
};

// A hub and the devices of one match stepped together on one virtual clock
// of 1/64 s frames (a power of two, so that waits add up exactly).
class TwoDeviceMatch {
public:
    static constexpr double kFrame = 1.0 / 64.0;

    explicit TwoDeviceMatch(std::filesystem::path folder) : folder_(std::move(folder)) {}

    MatchPeer& addPeer(const std::string& name, std::uint64_t seed) {
        peers_.push_back(std::make_unique<MatchPeer>(folder_, name, seed, hub, journal));
        return *peers_.back();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            nowSeconds_ += kFrame;
            for (auto& peer : peers_) peer->device.step(kFrame);
        }
    }
    void seconds(double s) { tick(static_cast<int>(std::lround(s / kFrame))); }
    bool runUntil(const std::function<bool()>& done, int maxFrames = 64 * 60) {
        for (int i = 0; i < maxFrames && !done(); ++i) tick();
        return done();
    }

    // Master and guest in one room, then the master makes the controller
    // and the guest mirrors it. False when a step did not complete.
    bool seatOnline(MatchPeer& master, MatchPeer& guest) {
        if (!connect(master, "MARCO") || !connect(guest, "LUCA")) return false;
        master.client().createRoom("Tavolo", net::RoomOptions{2, 10'000, true, true});
        if (!runUntil([&] { return master.client().inRoom(); })) return false;
        guest.client().joinRoom("Tavolo");
        if (!runUntil([&] { return guest.client().inRoom() && master.client().roomPlayerCount() == 2; })) return false;
        return makeController(master) && runUntil([&] { return guest.controller() != nullptr; });
    }

    // A bot game: the master alone in a closed, hidden room.
    bool seatBot(MatchPeer& master) {
        if (!connect(master, "MARCO")) return false;
        master.setup().IsFakeMatch = true;
        master.setup().PublicRandomPlayerName = "Player123456";
        master.client().createRoom(std::nullopt, net::RoomOptions{1, 0, false, false});
        return runUntil([&] { return master.client().inRoom(); }) && makeController(master);
    }

    // What the ready component does on each device; then the game runs to
    // its first turn, with every card dealt and settled.
    bool startGame() {
        for (auto& peer : peers_) peer->cs().SendReady();
        return runUntil([&] {
            for (auto& peer : peers_) {
                if (peer->turno() < 1 || !CardProperties::NessunaCartaInMovimento(peer->device) ||
                    peer->cs().ToccoInAttesa()) {
                    return false;
                }
            }
            return true;
        });
    }

    double now() const { return nowSeconds_; }

    net::LocalRoomHub hub{[this] { return static_cast<std::int64_t>(std::lround(nowSeconds_ * 1000.0)); }};
    std::vector<WireCall> journal;

private:
    bool connect(MatchPeer& peer, const std::string& userId) {
        peer.client().connect("1Classica", userId, userId);
        return runUntil([&] { return peer.client().isConnectedAndReady(); });
    }
    bool makeController(MatchPeer& master) {
        const bool made =
            master.client().instantiate(kTemplateCustomScripts, {0.0f, 0.0f, 0.0f}, glm::identity<engine::Quaternion>());
        tick();
        return made && master.controller() != nullptr;
    }

    std::filesystem::path folder_;
    double nowSeconds_ = 0.0;
    std::vector<std::unique_ptr<MatchPeer>> peers_;  // after the hub: devices go first
};

}  // namespace scopa::testing
