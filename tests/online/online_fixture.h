#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "match/custom_scripts.h"
#include "net/local_room_hub.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/manager_pointer.h"
#include "rules/match_setup.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/capture_choice.h"
#include "rules/cards_manager.h"
#include "support/start_screen.h"
#include "support/test_device.h"

namespace scopa::testing {

// How a player asks the menu for a match.
struct Richiesta {
    bool falsetta = false;
    int statoAmico = 0;  // 0 random, 1 friend host, 2 friend guest
    std::string codiceAmico;
};

inline Richiesta casuale(bool falsetta) { return {falsetta, 0, ""}; }
inline Richiesta ospitante() { return {false, 1, ""}; }
inline Richiesta ospite(std::string codice) { return {true, 2, std::move(codice)}; }

// One device with the game's scenes, starting on the launcher with a nickname.
struct Giocatore {
    Giocatore(const std::filesystem::path& folder, const std::string& nome, std::uint64_t seed, net::LocalRoomHub& hub)
        : device(engine::testing::testDeviceOptions(folder, nome, seed)) {
        registerGameScenes(device);
        net::attachToHub(device, hub);
        device.prefs().setString(kNomeFittizioKey, nome);
        device.scenes().load(kLauncherScene);
    }

    // What a play button of the menu does.
    void chiediPartita(const Richiesta& richiesta) {
        MatchSetup& setup = device.statics<MatchSetup>();
        setup.IsScopaFalsetta = richiesta.falsetta;
        setup.PlayFriendState = richiesta.statoAmico;
        setup.PlayWithFriendRoom = richiesta.codiceAmico;
        ASSERT_NE(Launcher::Instance(device), nullptr) << "not on the launcher scene";
        Launcher::Instance(device)->Connect();
    }

    net::RoomClient& client() { return net::roomClient(device); }
    const std::string& scena() { return device.scenes().active().name; }
    std::vector<CustomScripts*> controllori() { return device.world().findObjectsOfType<CustomScripts>(); }
    CardsManager* tavolo() { return CardsManager::Instance(device); }
    GameManager* stanza() { return GameManager::Instance(device); }
    ManagerPointer* orologio() { return ManagerPointer::Instance(device); }
    int motivoSalvato() { return device.prefs().getInt("DisconnessioneConnessione", 0); }
    // What a player who always plays at once taps on their turn: the first
    // hand card and, when it asks for a choice, the cards of its first
    // capture.
    void giocaPrimaCarta() {
        CardsManager* stato = tavolo();
        auto partite = controllori();
        if (!stato || partite.empty()) return;
        CustomScripts& cs = *partite.front();
        if (cs.ToccoInAttesa() || stato->CarteMaster.empty() || cs.statoGioco != StatoGioco::SceltaCarta) return;
        const CardId carta = stato->CarteMaster.front();
        cs.SelezionataCarta(carta);
        if (cs.statoGioco != StatoGioco::SceltaCarteTavolo) return;
        const auto combinazioni = CercaPossibiliCombinazioni(stato->CarteTavolo, carta);
        for (const CardId c : tableCardsForCombination(stato->CarteTavolo, combinazioni.front())) cs.SelezionataCarta(c);
    }
    // Once back on the launcher: the reason its message gives.
    int motivoMostrato() { return scopa::testing::motivoMostrato(device); }

    engine::Device device;
};

// Devices and the in-process room service on one virtual clock. A frame is
// 1/64 s, so that turn times add up exactly and a boundary falls on a
// known frame; the hub reads the same clock, in milliseconds.
class OnlineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    static int frameIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

    Giocatore& aggiungi(const std::string& nome) {
        giocatori.push_back(std::make_unique<Giocatore>(folder.path(), nome, giocatori.size() + 1, hub));
        giocatori.back()->device.step(kFrame);
        return *giocatori.back();
    }

    // Steps every device but those in `fermi`, which stay silent as a
    // frozen or unplugged phone would.
    void tick(int frames = 1, const std::vector<Giocatore*>& fermi = {}) {
        for (int i = 0; i < frames; ++i) {
            ++frameCount;
            for (auto& giocatore : giocatori) {
                if (std::find(fermi.begin(), fermi.end(), giocatore.get()) != fermi.end()) continue;
                giocatore->device.step(kFrame);
            }
        }
    }
    void secondi(double s, const std::vector<Giocatore*>& fermi = {}) { tick(frameIn(s), fermi); }

    bool finche(const std::function<bool()>& fatto, double maxSecondi = 20.0, const std::vector<Giocatore*>& fermi = {}) {
        for (int i = 0; i < frameIn(maxSecondi) && !fatto(); ++i) tick(1, fermi);
        return fatto();
    }

    // Two players of one request each, through the launcher, to the dealt
    // match table.
    void portaAlTavolo(Giocatore& primo, const Richiesta& richiestaPrimo, Giocatore& secondo,
                       const Richiesta& richiestaSecondo) {
        primo.chiediPartita(richiestaPrimo);
        ASSERT_TRUE(finche([&] { return primo.scena() == kWaitingTableScene; }));
        secondo.chiediPartita(richiestaSecondo);
        ASSERT_TRUE(finche([&] { return primo.scena() == kMatchTableScene && secondo.scena() == kMatchTableScene; }));
    }

    // Until the first turn has begun on both devices: its clock runs and
    // shows.
    void aspettaPrimoTurno(Giocatore& a, Giocatore& b) {
        const auto mostrato = [](Giocatore& g) {
            const ManagerPointer* orologio = g.orologio();
            if (!orologio || orologio->IsMyTurnToCunt == OrologioAttivo::Nessuno) return false;
            const int indice = orologio->IsMyTurnToCunt == OrologioAttivo::Mio ? ManagerPointer::kIndiceMio
                                                                               : ManagerPointer::kIndiceAvversario;
            const auto& testo = orologio->TestiContatoriTempo[static_cast<std::size_t>(indice)];
            return !testo || !testo->text.empty();
        };
        ASSERT_TRUE(finche([&] { return mostrato(a) && mostrato(b); }));
    }

    std::int64_t frameCount = 0;
    engine::testing::ScratchFolder folder;
    net::LocalRoomHub hub{[this] { return static_cast<std::int64_t>(std::llround(frameCount * kFrame * 1000.0)); }};
    std::vector<std::unique_ptr<Giocatore>> giocatori;  // after the hub: devices go first
};

}  // namespace scopa::testing
