/*
 * Checks that a batch of picture files is loaded while the caller polls, and that one unreadable
 * file is reported without losing the others.
 */
#include "engine/pending_pictures.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/png.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

TEST(PendingPictures, ReadsEveryFileInOrderAndNamesWhatCouldNotBeRead) {
    testing::ScratchFolder folder;
    std::string error;
    ASSERT_TRUE(writePng(folder.path() / "felt.png", Image(6, 4), error)) << error;
    PendingPictures pending({folder.path() / "felt.png", folder.path() / "missing.png"});
    // Bounds the polling, so a load that never finishes fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pending.ready()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::optional<PendingPictures::Result> read = pending.take();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->pictures.size(), 2u);
    EXPECT_EQ(read->pictures[0].name, "felt.png");
    // 6 by 4 pixels become 0.06 by 0.04 units, a hundred pixels to the unit.
    EXPECT_EQ(read->pictures[0].worldSize(), glm::vec2(0.06f, 0.04f));
    EXPECT_EQ(read->pictures[1].name, "missing.png");
    // The missing file keeps its place and name, only without pixels.
    EXPECT_FALSE(read->pictures[1].hasPixels());
    ASSERT_EQ(read->problems.size(), 1u);
    EXPECT_NE(read->problems[0].find("missing.png"), std::string::npos) << read->problems[0];
    EXPECT_FALSE(pending.take()) << "the result is taken once";
}

}  // namespace
}  // namespace engine
