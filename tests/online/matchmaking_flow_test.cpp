#include <regex>

#include <gmock/gmock.h>

#include "engine/asset_caches.h"
#include "net/faulty_link.h"
#include "rules/match_setup.h"
#include "online_fixture.h"

namespace scopa::testing {
namespace {

using MatchmakingFlowTest = OnlineTest;

TEST(VersionTag, NamesTheModeOrTheFriendMatch) {
    struct Caso {
        bool falsetta;
        int statoAmico;
        const char* tag;
    };
    for (const Caso& caso : {Caso{false, 0, "1Classica"}, Caso{true, 0, "1Falsetta"}, Caso{true, 1, "1Friend"},
                             Caso{false, 2, "1Friend"}}) {
        MatchSetup setup;
        setup.IsScopaFalsetta = caso.falsetta;
        setup.PlayFriendState = caso.statoAmico;
        EXPECT_EQ(versionTagFor("1", setup), caso.tag);
    }
}

class RandomPlayersTest : public OnlineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomPlayersTest, TwoPlayersOfOneModeMeetAtTheMatchTableAroundOneController) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(GetParam()), luca, casuale(GetParam()));
    ASSERT_TRUE(finche([&] { return luca.controllori().size() == 1; }));

    ASSERT_EQ(marco.controllori().size(), 1u);
    const auto* originale = marco.controllori()[0]->GetComponent<net::NetworkView>();
    const auto* copia = luca.controllori()[0]->GetComponent<net::NetworkView>();
    EXPECT_EQ(copia->viewId(), originale->viewId());
    EXPECT_TRUE(originale->isMine());
    EXPECT_FALSE(copia->isMine());
    EXPECT_EQ(originale->transform().position(), (engine::Vector3{0.0f, 5.0f, 0.0f}));
    // The user id is the upper-cased nickname; the nickname is kept as typed.
    EXPECT_EQ(luca.client().playerList()[0].userId, "MARCO");
    EXPECT_EQ(luca.client().playerList()[0].nickname, "Marco");

    // Both announce themselves ready and the master deals.
    ASSERT_TRUE(finche([&] { return marco.tavolo()->CarteMaster.size() == 3 && luca.tavolo()->CarteMaster.size() == 3; }));
    EXPECT_EQ(marco.tavolo()->CarteMaster, luca.tavolo()->CarteOpponent);
    // Nobody else may join a game that has started.
    ASSERT_TRUE(finche([&] { return luca.tavolo()->CarteTavolo.size() == 4; }));
    tick(5);
    EXPECT_FALSE(marco.client().roomIsOpen());
    EXPECT_EQ(marco.controllori().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomPlayersTest, ::testing::Values(false, true),
                         [](const auto& caso) { return caso.param ? "Falsetta" : "Classica"; });

TEST_F(MatchmakingFlowTest, AThirdPlayerOfTheModeWaitsAloneOnceTheGameHasStarted) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    Giocatore& anna = aggiungi("Anna");
    portaAlTavolo(marco, casuale(true), luca, casuale(true));
    ASSERT_TRUE(finche([&] { return luca.tavolo()->CarteTavolo.size() == 4; }));
    tick(5);

    anna.chiediPartita(casuale(true));
    ASSERT_TRUE(finche([&] { return anna.scena() == kWaitingTableScene; }));
    EXPECT_EQ(anna.client().roomPlayerCount(), 1);
    EXPECT_EQ(marco.client().roomPlayerCount(), 2);
    EXPECT_EQ(marco.scena(), kMatchTableScene);
}

// The first deal comes about a second after the table opens; a third
// player looking for a game then must not take a seat at a table of two.
TEST_F(MatchmakingFlowTest, AThirdPlayerArrivingBeforeTheDealGetsARoomOfItsOwn) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    Giocatore& anna = aggiungi("Anna");
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    ASSERT_TRUE(marco.tavolo()->CarteMaster.empty()) << "not dealt yet";

    anna.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return anna.client().inRoom(); }));
    EXPECT_NE(anna.client().roomName(), marco.client().roomName());
    EXPECT_EQ(marco.client().roomPlayerCount(), 2);
    ASSERT_TRUE(finche([&] { return marco.tavolo()->CarteMaster.size() == 3 && luca.tavolo()->CarteMaster.size() == 3; }));
    secondi(20.0);
    EXPECT_FALSE(marco.stanza()->PannelloAvversarioDisconnesso->activeSelf());
    EXPECT_FALSE(luca.stanza()->PannelloAvversarioDisconnesso->activeSelf());
}

// The opponent walks away before the first deal, and someone looking for a
// game arrives while the one left behind is still telling the service to
// close the room: the room of a match takes nobody new, so the newcomer
// opens a room of its own and the panel stays on the table it belongs to.
TEST_F(MatchmakingFlowTest, APlayerLookingForAGameNeverTakesTheSeatOfAnOpponentWhoLeft) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    Giocatore& anna = aggiungi("Anna");
    net::FaultyLink lento(hub, 5);
    lento.attach(marco.device);
    lento.setDelay(150, 150);
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    ASSERT_TRUE(finche([&] { return luca.stanza() != nullptr; }));

    luca.stanza()->LeaveRoom();
    anna.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return anna.client().inRoom(); }));
    EXPECT_NE(anna.client().roomName(), marco.client().roomName());
    ASSERT_TRUE(finche([&] { return marco.stanza()->PannelloAvversarioDisconnesso->activeSelf(); }, 2.0));
    secondi(3.0);
    EXPECT_EQ(marco.client().roomPlayerCount(), 1);
    EXPECT_TRUE(marco.stanza()->PannelloAvversarioDisconnesso->activeSelf());
}

// Friends meet in a hidden room; someone else typing the same code while
// the table opens finds it full and is told the friend is not available.
TEST_F(MatchmakingFlowTest, AThirdPlayerTypingTheFriendsCodeFindsTheTableFull) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    Giocatore& anna = aggiungi("Anna");
    portaAlTavolo(marco, ospitante(), luca, ospite("MARCO"));
    int uscite = 0;
    Launcher::Instance(anna.device)->BottoneEsci = [&uscite] { ++uscite; };

    anna.chiediPartita(ospite("MARCO"));
    ASSERT_TRUE(finche([&] { return Launcher::Instance(anna.device)->ErroreAmici->activeSelf(); }, 2.0));
    EXPECT_EQ(uscite, 1);
    EXPECT_FALSE(anna.client().inRoom());
    EXPECT_EQ(marco.client().roomPlayerCount(), 2);
    ASSERT_TRUE(finche([&] { return marco.tavolo()->CarteMaster.size() == 3 && luca.tavolo()->CarteMaster.size() == 3; }));
}

// Only the player this table's match is against leaving counts as the
// opponent leaving; anyone else's departure changes nothing at the table.
TEST_F(MatchmakingFlowTest, OnlyTheOpponentsDepartureShowsTheOpponentDisconnectedPanel) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    aspettaPrimoTurno(marco, luca);

    for (Giocatore* g : {&marco, &luca}) g->stanza()->OnPlayerLeftRoom(net::Player{99, "ANNA", "Anna"});
    tick(2);
    EXPECT_FALSE(marco.stanza()->PannelloAvversarioDisconnesso->activeSelf());
    EXPECT_FALSE(luca.stanza()->PannelloAvversarioDisconnesso->activeSelf());
    EXPECT_EQ(marco.scena(), kMatchTableScene);

    luca.stanza()->LeaveRoom();
    ASSERT_TRUE(finche([&] { return marco.stanza()->PannelloAvversarioDisconnesso->activeSelf(); }, 1.0));
}

TEST_F(MatchmakingFlowTest, ClassicAndFalsettaPlayersNeverMeet) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    marco.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return marco.scena() == kWaitingTableScene; }));
    luca.chiediPartita(casuale(true));
    ASSERT_TRUE(finche([&] { return luca.scena() == kWaitingTableScene; }));
    secondi(2.0);

    EXPECT_EQ(marco.client().roomPlayerCount(), 1);
    EXPECT_EQ(luca.client().roomPlayerCount(), 1);
    EXPECT_NE(marco.client().roomName(), luca.client().roomName());
    EXPECT_EQ(marco.scena(), kWaitingTableScene);
}

TEST_F(MatchmakingFlowTest, AFriendTypingTheCodeInLowerCaseFindsTheHostsHiddenRoom) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    // A stranger looking for a random game under the friend tag never lands there.
    marco.chiediPartita(ospitante());
    ASSERT_TRUE(finche([&] { return marco.scena() == kWaitingTableScene; }));
    EXPECT_TRUE(std::regex_match(marco.client().roomName(), std::regex("[A-Z]{20}")));
    EXPECT_FALSE(marco.client().roomIsVisible());

    // The friends chose different modes: friends meet whatever the mode.
    luca.chiediPartita(ospite("marco"));
    ASSERT_TRUE(finche([&] { return marco.scena() == kMatchTableScene && luca.scena() == kMatchTableScene; }));
    EXPECT_EQ(luca.client().roomName(), marco.client().roomName());
    ASSERT_TRUE(finche([&] { return luca.controllori().size() == 1; }));
}

TEST_F(MatchmakingFlowTest, ConnectingFirstLetsGoOfDownloadedAndUnusedAssets) {
    Giocatore& marco = aggiungi("Marco");
    std::vector<std::string> chiamate;
    auto& caches = marco.device.statics<engine::AssetCaches>();
    caches.add({.clearDownloaded = [&] { chiamate.push_back("clear"); },
                .unloadUnused = [&] { chiamate.push_back("unload"); }});
    marco.chiediPartita(casuale(false));
    EXPECT_EQ(chiamate, (std::vector<std::string>{"clear", "unload"}));
    ASSERT_TRUE(finche([&] { return marco.scena() == kWaitingTableScene; }));
    EXPECT_EQ(chiamate.size(), 2u);
}

// The debug control starts the master's deal without waiting for the two
// ready announcements; the handshake's own start request that follows
// finds a game under way and deals nothing more.
TEST_F(MatchmakingFlowTest, TheDebugStartDealsBeforeTheReadyHandshake) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    ASSERT_TRUE(finche([&] { return luca.controllori().size() == 1 && marco.orologio() != nullptr; }));

    marco.orologio()->TestStart();
    ASSERT_TRUE(finche([&] { return luca.tavolo()->CarteMaster.size() == 3; }, 0.5));
    const std::vector<CardId> primaMano = marco.tavolo()->CarteMaster;
    secondi(3.0);
    EXPECT_EQ(marco.tavolo()->CarteMaster, primaMano);
    EXPECT_EQ(luca.tavolo()->CarteOpponent, primaMano);
    EXPECT_TRUE(marco.device.log().contains("StartGame ignored"));
}

struct AmicoMancante {
    const char* nome;
    // What the friend does meanwhile: nothing, or wait in the lobby with no room.
    bool amicoInLinea;
};

class FriendNotFoundTest : public OnlineTest, public ::testing::WithParamInterface<AmicoMancante> {};

TEST_P(FriendNotFoundTest, ShowsTheMessageAndTakesTheExit) {
    Giocatore& luca = aggiungi("Luca");
    if (GetParam().amicoInLinea) {
        Giocatore& marco = aggiungi("Marco");
        ASSERT_TRUE(marco.client().connect("1Friend", "MARCO", "Marco"));
        ASSERT_TRUE(finche([&] { return marco.client().isConnectedAndReady(); }));
    }
    auto* launcher = Launcher::Instance(luca.device);
    int uscite = 0;
    launcher->BottoneEsci = [&uscite] { ++uscite; };

    luca.chiediPartita(ospite("MARCO"));
    ASSERT_TRUE(finche([&] { return launcher->ErroreAmici->activeSelf(); }, 2.0));
    EXPECT_EQ(uscite, 1);
    EXPECT_FALSE(luca.client().inRoom());
    EXPECT_EQ(luca.scena(), kLauncherScene);
}

INSTANTIATE_TEST_SUITE_P(Friends, FriendNotFoundTest,
                         ::testing::Values(AmicoMancante{"Offline", false}, AmicoMancante{"OnlineInNoRoom", true}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace
}  // namespace scopa::testing
