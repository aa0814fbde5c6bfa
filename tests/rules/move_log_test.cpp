/*
 * Runs two devices in one process and checks that move records, log lines and random names belong
 * to the device they were made on. Each call to AggiungiMossa names its device, which selects both
 * the record list and the log. The context tells whether that device is the master, and this
 * decides IsMyMove.
 */
#include "rules/move_log.h"

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "support/test_device.h"

namespace scopa {
namespace {

// The same master move recorded on both devices of one process: each keeps
// its own log, and only the master's record is "mine".
TEST(DeviceMoveLog, EachDeviceKeepsItsOwnRecordsAndLine) {
    engine::testing::ScratchFolder folder;
    engine::Device master{engine::testing::testDeviceOptions(folder.path(), "master")};
    engine::Device guest{engine::testing::testDeviceOptions(folder.path(), "guest")};

    AggiungiMossa(master, idMossa::MettiSulTavolo, true, false, {12}, {.localIsMasterClient = true, .turno = 3});
    AggiungiMossa(guest, idMossa::MettiSulTavolo, true, false, {12}, {.localIsMasterClient = false, .turno = 3});
    // An extra move on the guest alone makes the two lists differ in length, so a shared list
    // could not pass.
    AggiungiMossa(guest, idMossa::LastMove, false, false, {4, 5}, {.localIsMasterClient = false, .turno = 4});

    // The sizes are asserted, not just expected, because the indexing below would be out of range
    // on a short list.
    ASSERT_EQ(constantVariables(master).ListaMosse.size(), 1U);
    ASSERT_EQ(constantVariables(guest).ListaMosse.size(), 2U);
    EXPECT_TRUE(constantVariables(master).ListaMosse[0].IsMyMove);
    EXPECT_FALSE(constantVariables(guest).ListaMosse[0].IsMyMove);
    EXPECT_TRUE(master.log().contains("mossa id=MettiSulTavolo mymove= True isbluff= False listacarte= 12| TURNO 3"));
    // The guest's line still says True, since the text shows that the master made the move, while
    // the guest's record has IsMyMove false.
    EXPECT_TRUE(guest.log().contains("mossa id=MettiSulTavolo mymove= True isbluff= False listacarte= 12| TURNO 3"));
    EXPECT_FALSE(master.log().contains("LastMove"));

    // A new game on the master empties its log only.
    constantVariables(master).InizializzaListaMosse();
    EXPECT_TRUE(constantVariables(master).ListaMosse.empty());
    EXPECT_EQ(constantVariables(guest).ListaMosse.size(), 2U);
}

TEST(DeviceMoveLog, BotNamesFollowTheDeviceSeed) {
    engine::testing::ScratchFolder folder;
    // Both devices get seed 11 but different names, so equal player names show that the device
    // name does not affect the draw.
    engine::Device first{engine::testing::testDeviceOptions(folder.path(), "first", 11)};
    engine::Device second{engine::testing::testDeviceOptions(folder.path(), "second", 11)};
    EXPECT_EQ(ConstantVariables::RandomPlayerName(first.random()), ConstantVariables::RandomPlayerName(second.random()));
}

}  // namespace
}  // namespace scopa
