/*
 * Checks which remote calls a match accepts, by sending them straight through a device's
 * CallSession instead of through its taps. The fixture seats two devices online, puts both in one
 * position and has the master announce the turn. Most tests then photograph what a device holds,
 * send the call, run half a second of frames and compare the photographs. The log is read as well,
 * since an unchanged table alone cannot tell a refused call from one that had no effect. The last
 * group sends malformed calls from the master itself and expects both devices to leave the game.
 */
#include <functional>

#include <gtest/gtest.h>

#include "match_fixture.h"

namespace scopa::testing {
namespace {

using net::IntArray;
using net::RpcTarget;

// What a forged call must leave alone on a device.
struct Istantanea {
    // Each side is seen from the device photographed: on the guest, mano is the guest's own hand
    // and avversario the master's.
    std::vector<CardId> mano, avversario, tavolo, pila, pilaAvversario;
    int turno;
    StatoGioco stato;
    bool falsetta, masterPronto, rivincitaMaster;
    std::vector<engine::Vector3> destinazioni;

    // Compares every field, so one added to the struct is checked by all these tests once
    // istantanea fills it. The lists compare in order too: a reshuffled hand counts as a change.
    bool operator==(const Istantanea&) const = default;
};

Istantanea istantanea(MatchPeer& peer) {
    const CardsManager& s = peer.stato();
    // The values are matched to the fields by position, so this list must keep the order in which
    // Istantanea declares them.
    Istantanea foto{s.CarteMaster,           s.CarteOpponent,          s.CarteTavolo,
                    s.VinteCarteMaster,      s.VinteCarteOpponent,     peer.turno(),
                    peer.cs().statoGioco,    peer.setup().IsScopaFalsetta, peer.setup().isMasterReady,
                    peer.cs().askReplayMaster, {}};
    // Takes where each card is heading, not where it is drawn, so a card sent elsewhere shows up
    // even while it is still on its way.
    for (CardId c = kPrimaCarta; c <= kUltimaCarta; ++c) foto.destinazioni.push_back(peer.table.carta(c).destination);
    return foto;
}

// Guest hand: 7 of coins, 5 and 4 of clubs. Table: 5 of coins, 2 of clubs,
// 4 of cups, 3 of swords. Master hand: 9 of coins and of clubs.
const std::vector<CardId> kManoOspite{7, 15, 14};
const std::vector<CardId> kTavolo{5, 12, 24, 33};
const std::vector<CardId> kManoMaster{9, 19};

class Forged : public MatchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.seatOnline(master, guest));
        ASSERT_TRUE(match.startGame());
    }

    // Both devices in the same position, each from its own side, and the
    // turn given by the master as it always is.
    void prepara(bool turnoDelMaster) {
        // The base class name is needed because this one-argument prepara hides the inherited one.
        // The hands swap places in the second call, as each device keeps its own hand in
        // CarteMaster.
        MatchTest::prepara(master, kManoMaster, kTavolo, kManoOspite);
        MatchTest::prepara(guest, kManoOspite, kTavolo, kManoMaster);
        // The base prepara leaves both devices choosing a card, as if each had the turn; this call
        // settles whose it is. The wait lets the guest catch up with the master's turno before
        // anything is photographed.
        master.cs().sessione().send("ChangeTurn", RpcTarget::All, turnoDelMaster);
        ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno(); }));
    }
    void mossaOspite(CardId carta, IntArray presa, bool delMaster = false, bool falsetta = false) {
        // Addressed to the master alone: a move reaches the table only if the master relays it, so
        // an unchanged guest means nothing was relayed.
        guest.cs().sessione().send("MasterCalledMove", RpcTarget::MasterClient, carta, std::move(presa), delMaster,
                               falsetta);
    }
    // Enough for a relayed move to reach both devices and its cards to move.
    void attendi() { match.seconds(0.5); }

    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
};

struct CasoChiamata {
    // Serves as both the test's name and the call name looked for in the log, so it must be spelt
    // exactly like the call that invia sends.
    const char* nome;
    std::function<void(net::CallSession&)> invia;
};

class ForgedMasterCall : public Forged, public ::testing::WithParamInterface<CasoChiamata> {};

TEST_P(ForgedMasterCall, IsIgnoredOnEveryDevice) {
    prepara(false);
    const Istantanea primaMaster = istantanea(master);
    const Istantanea primaOspite = istantanea(guest);
    GetParam().invia(guest.cs().sessione());
    attendi();
    EXPECT_EQ(istantanea(master), primaMaster);
    EXPECT_EQ(istantanea(guest), primaOspite);
    // Stops before the actor's number, so the check does not depend on the number the room gave
    // the guest.
    const std::string riga = std::string("ignored the call '") + GetParam().nome + "' from actor ";
    EXPECT_TRUE(master.device.log().contains(riga));
    EXPECT_TRUE(guest.device.log().contains(riga)) << "a call to every peer runs on its sender too";
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ForgedMasterCall,
    ::testing::Values(
        CasoChiamata{"SettaIfFalsetta", [](net::CallSession& v) { v.send("SettaIfFalsetta", RpcTarget::All, true); }},
        CasoChiamata{"Ricevi3Carte",
                     [](net::CallSession& v) {
                         // The last argument is a list that is present but empty; IntArray{} would
                         // mean no list at all.
                         v.send("Ricevi3Carte", RpcTarget::All, 2, IntArray{{1, 2, 3}}, IntArray{{4, 6, 8}},
                               IntArray{std::vector<std::int32_t>{}});
                     }},
        CasoChiamata{"RiceviCarteTavoloIniziali",
                     [](net::CallSession& v) {
                         v.send("RiceviCarteTavoloIniziali", RpcTarget::All, 2, IntArray{{1, 2, 3, 4}});
                     }},
        CasoChiamata{"ChangeTurn", [](net::CallSession& v) { v.send("ChangeTurn", RpcTarget::All, false); }},
        CasoChiamata{"RiceviMossa",
                     [](net::CallSession& v) {
                         // Here the capture comes before the card, the reverse of
                         // MasterCalledMove. The move itself is sound (5 + 2 = 7, on the guest's
                         // turn), so only its sender is wrong.
                         v.send("RiceviMossa", RpcTarget::All, IntArray{{5, 12}}, 7, false, false);
                     }},
        CasoChiamata{"init", [](net::CallSession& v) { v.send("init", RpcTarget::All); }},
        CasoChiamata{"GetReady", [](net::CallSession& v) { v.send("GetReady", RpcTarget::All, true); }},
        CasoChiamata{"ActualAskReplay", [](net::CallSession& v) { v.send("ActualAskReplay", RpcTarget::All, true); }}),
    [](const ::testing::TestParamInfo<CasoChiamata>& p) { return std::string(p.param.nome); });

struct CasoMossa {
    const char* nome;
    CardId carta;
    IntArray presa;
    bool delMaster;
    bool falsetta;
    // Part of the reason the master logs. It shows that the intended check stopped the move, not
    // another one.
    const char* motivo;
};

class ForgedMove : public Forged, public ::testing::WithParamInterface<CasoMossa> {};

TEST_P(ForgedMove, IsNotRelayed) {
    const CasoMossa& caso = GetParam();
    prepara(false);
    const Istantanea primaMaster = istantanea(master);
    const Istantanea primaOspite = istantanea(guest);
    mossaOspite(caso.carta, caso.presa, caso.delMaster, caso.falsetta);
    attendi();
    EXPECT_EQ(istantanea(master), primaMaster);
    EXPECT_EQ(istantanea(guest), primaOspite);
    EXPECT_TRUE(master.device.log().contains(std::string("dropped the move of actor ") +
                                             std::to_string(guest.client().localActor()) + ": "));
    EXPECT_TRUE(master.device.log().contains(caso.motivo));
}

// std::nullopt lays the card without a capture. The cases stay valid apart from the point tested:
// 2 is off the table though 5 + 2 makes 7, and 12 named twice makes the 4 that card 14 needs. The
// falsetta case repeats the wrong sum, 5 + 4 = 9 for a 7, yet must be refused for the mode.
INSTANTIATE_TEST_SUITE_P(
    Moves, ForgedMove,
    ::testing::Values(
        CasoMossa{"mover_flag_names_the_master", 7, std::nullopt, true, false, "the sender is not the player"},
        CasoMossa{"card_from_the_other_hand", 9, std::nullopt, false, false, "is not in the mover's hand"},
        CasoMossa{"capture_off_the_table", 7, IntArray{{5, 2}}, false, false, "is not on the table"},
        CasoMossa{"card_named_twice", 14, IntArray{{12, 12}}, false, false, "is named twice"},
        CasoMossa{"wrong_sum", 7, IntArray{{5, 24}}, false, false, "adds up to 9"},
        CasoMossa{"capture_of_nothing", 7, IntArray{std::vector<std::int32_t>{}}, false, false, "adds up to 0"},
        CasoMossa{"falsetta_in_the_classic_mode", 7, IntArray{{5, 24}}, false, true, "a falsetta outside"}),
    [](const ::testing::TestParamInfo<CasoMossa>& p) { return std::string(p.param.nome); });

TEST_F(Forged, AMoveOutOfTurnIsNotRelayed) {
    prepara(true);
    const Istantanea prima = istantanea(guest);
    // A capture that would be valid on the guest's own turn, so the turn is the only ground for
    // refusing it.
    mossaOspite(7, IntArray{{5, 12}});
    attendi();
    EXPECT_EQ(istantanea(guest), prima);
    EXPECT_TRUE(master.device.log().contains("it is not the mover's turn"));
}

TEST_F(Forged, AStartGameDuringAGameDealsNothing) {
    prepara(false);
    const Istantanea prima = istantanea(master);
    guest.cs().sessione().send("StartGame", RpcTarget::MasterClient, 2);
    attendi();
    EXPECT_EQ(istantanea(master), prima);
    EXPECT_TRUE(master.device.log().contains("StartGame ignored"));
}

TEST_F(Forged, OnlyTheFirstMoveOfATurnIsRelayed) {
    prepara(false);
    // Both moves leave before another frame runs, so they belong to the same turn. Card 14 is
    // still in the guest's hand after the 7 is played, so the second move is refused for coming
    // second, not for its card.
    mossaOspite(7, IntArray{{5, 12}});
    mossaOspite(14, std::nullopt);
    attendi();
    EXPECT_EQ(guest.stato().VinteCarteMaster, (std::vector<CardId>{7, 5, 12}));
    EXPECT_EQ(master.stato().VinteCarteOpponent, (std::vector<CardId>{7, 5, 12}));
    EXPECT_EQ(guest.stato().CarteMaster, (std::vector<CardId>{15, 14}));
    EXPECT_TRUE(master.device.log().contains("this turn's move has been relayed already"));
}

TEST_F(Forged, AMoveTheTurnClockForcesIsRelayed) {
    prepara(false);
    // Goes through the guest's own game code rather than a handmade call, showing that the
    // master's checks let a regular move pass.
    guest.cs().GiocaAlPostoMioIA();
    attendi();
    // The 7 taking 5 + 2 and the 5 of clubs taking the 5 both score the 5
    // of coins; the later option wins the tie.
    EXPECT_EQ(guest.stato().VinteCarteMaster, (std::vector<CardId>{15, 5}));
    EXPECT_EQ(master.stato().VinteCarteOpponent, guest.stato().VinteCarteMaster);
    EXPECT_FALSE(master.device.log().contains("dropped the move"));
}

// A bot game is played by this device alone; even should someone else sit
// in its room, none of their calls reaches the table.
TEST_F(Forged, ABotGameRefusesEveryCallFromAnotherDevice) {
    prepara(false);
    // Set on the master only, after the online seating, so the guest is still in the room and its
    // calls still arrive.
    master.setup().IsFakeMatch = true;
    const Istantanea prima = istantanea(master);
    // Seating and starting the game may have logged warnings already, so only the increase is
    // counted.
    const int rifiutiPrima = master.device.log().count(engine::LogLevel::Warning);
    mossaOspite(7, IntArray{{5, 12}});
    net::CallSession& rete = guest.cs().sessione();
    rete.send("RiceviOk", RpcTarget::All, true, false);
    rete.send("ActualAskReplay", RpcTarget::All, false);
    rete.send("StartGame", RpcTarget::MasterClient, 2);
    rete.send("GetReady", RpcTarget::All, false);
    attendi();
    EXPECT_EQ(istantanea(master), prima);
    // Not part of Istantanea, so it is checked separately.
    EXPECT_FALSE(master.setup().IsClientReady);
    // One warning for each call sent above: the move, RiceviOk, ActualAskReplay, StartGame and
    // GetReady.
    EXPECT_EQ(master.device.log().count(engine::LogLevel::Warning) - rifiutiPrima, 5u);
    EXPECT_TRUE(master.device.log().contains("in a bot game only this device plays"));
}

struct CasoGuasto {
    const char* nome;
    std::function<void(net::CallSession&)> invia;
    const char* diagnostica;
};

class BrokenMasterCall : public Forged, public ::testing::WithParamInterface<CasoGuasto> {};

TEST_P(BrokenMasterCall, AbandonsTheGameOnEveryDevice) {
    // Sent by the master, whose calls the guest obeys, so what is tested is the content and not
    // the sender. It goes to all peers, the master included, which is why both devices must log
    // the fault and exit exactly once.
    GetParam().invia(master.cs().sessione());
    attendi();
    for (MatchPeer* peer : {&master, &guest}) {
        EXPECT_TRUE(peer->device.log().contains(GetParam().diagnostica)) << peer->device.name();
        EXPECT_EQ(peer->exit.calls, 1) << peer->device.name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, BrokenMasterCall,
    ::testing::Values(
        CasoGuasto{"move_with_no_such_card",
                   [](net::CallSession& v) { v.send("RiceviMossa", RpcTarget::All, IntArray{}, 41, true, false); },
                   "card played 41"},
        CasoGuasto{"hand_without_its_list",
                   [](net::CallSession& v) {
                       // The first IntArray{} is a missing list, unlike the empty one in the
                       // Ricevi3Carte case above; the other two lists are present.
                       v.send("Ricevi3Carte", RpcTarget::All, 1, IntArray{}, IntArray{{1, 2, 3}}, IntArray{{4}});
                   },
                   "errore Ricevi3Carte"},
        CasoGuasto{"table_with_no_such_card",
                   [](net::CallSession& v) {
                       v.send("RiceviCarteTavoloIniziali", RpcTarget::All, 1, IntArray{{0, 1, 2, 3}});
                   },
                   "errore RiceviCarteTavoloIniziali"}),
    [](const ::testing::TestParamInfo<CasoGuasto>& p) { return std::string(p.param.nome); });

}  // namespace
}  // namespace scopa::testing
