/*
 * Exercises SqliteStore on real database files in a scratch folder. One test writes a database in
 * the former schema, lets the store convert it on opening, then reopens it and reads the table
 * directly to see that the conversion happened once and left no address behind. The other fills a
 * board in bulk and checks the order in which its standings are read back.
 */
#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "sqlite.h"
#include "sqlite_store.h"

namespace scopa::services {
namespace {

// A database as the services wrote it before they kept picture references:
// the avatar address verbatim, whatever the client sent.
void writeFormerSchema(const std::filesystem::path& file) {
    sqlite::Database db(file);
    // The five rows are the cases of the conversion: user 101's own picture with type=large, user
    // 102's own without a type, a foreign address, user 104 carrying the picture of 101, and no
    // address.
    db.exec(R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO meta VALUES('schema', '1'), ('title_id', 'scopa');
CREATE TABLE players(number INTEGER PRIMARY KEY, public_id INTEGER NOT NULL UNIQUE, social_user_id INTEGER NOT NULL UNIQUE,
                     display_name TEXT, avatar_url TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);
INSERT INTO players VALUES
    (1, 11, 101, 'Mario R', 'http://127.0.0.1:40001/social/101/picture?type=large', 0),
    (2, 12, 102, 'Anna B', 'http://127.0.0.1:40001/social/102/picture', 0),
    (3, 13, 103, NULL, 'http://169.254.169.254/latest/meta-data/', 0),
    (4, 14, 104, NULL, 'http://127.0.0.1:40001/social/101/picture?type=large', 0),
    (5, 15, 105, NULL, '', 0);
)sql");
}

TEST(SqliteStore, AFormerDatabaseKeepsOnlyThePlayersOwnPicturesAsReferences) {
    engine::testing::ScratchFolder folder;
    const auto file = folder.path() / "services.sqlite";
    writeFormerSchema(file);
    std::vector<PlayerRecord> players;
    {
        // The inner scope closes this store before the file is opened again below, so the second
        // opening starts from what reached the disk.
        SqliteStore store(file);
        store.forEachPlayer([&](PlayerRecord&& player) { players.push_back(std::move(player)); });
    }
    ASSERT_EQ(players.size(), 5u);
    EXPECT_EQ(players[0].avatar, AvatarPicture::Large);
    EXPECT_EQ(players[1].avatar, AvatarPicture::Normal);
    EXPECT_EQ(players[2].avatar, AvatarPicture::None) << "an address the player chose is dropped";
    EXPECT_EQ(players[3].avatar, AvatarPicture::None) << "another user's picture is not this player's";
    EXPECT_EQ(players[4].avatar, AvatarPicture::None);
    EXPECT_EQ(players[0].displayName, "Mario R");

    // Opened again, it is the new schema and stays as it is.
    SqliteStore again(file);
    // Player 5 had no picture, so the Small read back below can only come from this write.
    again.setAvatar(5, AvatarPicture::Small);
    std::vector<AvatarPicture> avatars;
    again.forEachPlayer([&](PlayerRecord&& player) { avatars.push_back(player.avatar); });
    EXPECT_EQ(avatars, (std::vector<AvatarPicture>{AvatarPicture::Large, AvatarPicture::Normal, AvatarPicture::None, AvatarPicture::None,
                                                   AvatarPicture::Small}));
    // A separate connection looks at the raw column, which the store's records do not show.
    sqlite::Database db(file);
    sqlite::Statement leftovers(db, "SELECT count(*) FROM players WHERE avatar_url <> ''");
    ASSERT_TRUE(leftovers.step());
    EXPECT_EQ(leftovers.integer(0), 0) << "no address a client sent is kept";
}

TEST(SqliteStore, StandingsComeInBoardOrder) {
    engine::testing::ScratchFolder folder;
    SqliteStore store(folder.path() / "services.sqlite");
    // Players 1 and 3 tie at 500, and the lower last field puts 3 (2) before 1 (7), against the
    // order of their numbers. The 1000 belongs to another board and must not appear.
    store.addInBulk({}, {{1, "total_score", 500, 7}, {2, "total_score", 900, 3}, {3, "total_score", 500, 2}, {4, "other", 1000, 1}});
    std::vector<std::uint32_t> order;
    store.forEachStanding("total_score", [&](const StandingRecord& standing) { order.push_back(standing.player); });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1}));
}

}  // namespace
}  // namespace scopa::services
