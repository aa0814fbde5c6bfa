/*
 * Checks how free table slots are found from their occupancy flags. makeAnchors fills PosTavolo
 * and runs a frame, after which the manager has one free flag per slot and can be found through
 * Instance. The parameterised cases then overwrite the flags and look slots up by rank.
 */
#include <vector>

#include <gtest/gtest.h>

#include "table/position_manager.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

class Slots : public TableFixture {
protected:
    PositionManager& makeAnchors(int slots) {
        PositionManager& anchors = device.createObject("PositionManager").addComponent<PositionManager>();
        // The slots go in before the frame runs, because the flags are expected to match their
        // number once it has.
        for (int i = 0; i < slots; ++i) anchors.PosTavolo.emplace_back(&device.createObject("slot"));
        frames(1);
        return anchors;
    }
};

TEST_F(Slots, StartsWithOneFreeFlagPerTableSlotAndPublishesItself) {
    PositionManager& anchors = makeAnchors(8);
    EXPECT_EQ(anchors.PosTableChck, std::vector<bool>(8, false));
    EXPECT_EQ(PositionManager::Instance(device), &anchors);
}

struct FreeSlotCase {
    std::vector<bool> occupied;
    // A rank among the free slots, counted from 0, not a slot index. With slots 2, 4, 5 and 6
    // free, rank 0 gives slot 2 and rank 1 gives slot 4. A negative rank, or one with too few free
    // slots, gives -1.
    int pos;
    int expected;
};

class FreeSlot : public Slots, public ::testing::WithParamInterface<FreeSlotCase> {};

TEST_P(FreeSlot, CountsFreeSlotsInSlotOrder) {
    PositionManager& anchors = makeAnchors(static_cast<int>(GetParam().occupied.size()));
    anchors.PosTableChck = GetParam().occupied;
    EXPECT_EQ(anchors.SlotLiberoNumero(GetParam().pos), GetParam().expected);
    // PrimoSlotLibero must agree with rank 0, including the -1 of a full table.
    if (GetParam().pos == 0) {
        EXPECT_EQ(anchors.PrimoSlotLibero(), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FreeSlot,
    ::testing::Values(FreeSlotCase{{false, false, false, false, false, false, false}, 0, 0},
                      // the lowest free slot, though higher ones are free and lower ones taken
                      FreeSlotCase{{true, true, false, true, false, false, false}, 0, 2},
                      FreeSlotCase{{true, true, false, true, false, false, false}, 1, 4},
                      FreeSlotCase{{true, true, true, true, true, true, false}, 0, 6},
                      FreeSlotCase{{true, true, false, true, true, true, true}, 1, -1},
                      FreeSlotCase{{true, true, true, true, true, true, true}, 0, -1},
                      FreeSlotCase{{false, false}, -1, -1}));

}  // namespace
}  // namespace scopa::testing
