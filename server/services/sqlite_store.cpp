/*
 * Implements the store on one SQLite connection whose statements are prepared once and shared, so
 * the methods that use them take `mutex_` first. Opening creates the file, makes or migrates its
 * tables and only then prepares the statements. A call binds its values, steps or runs its
 * statement and copies the result out before it gives up the lock; calls made of several
 * statements wrap them in a transaction that takes effect at `commit()`. Posts also share
 * `lastReached_`, a counter that moves on only once a commit has succeeded. `forEachStanding`
 * stands apart: it reads through a connection of its own, without the lock.
 */
#include "sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sqlite.h"

namespace scopa::services {
namespace {

// Meant to run at every opening, so each statement must do nothing when its work is done already.
// In a schema 1 file the last INSERT is ignored and `schema` stays '1', which is how StoreDatabase
// knows to migrate; the CREATE for `players` is skipped there too, so `avatar_picture` has to come
// from kFromSchema1. A change to a table here reaches existing files only through a migration.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS social_users(
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS access_tokens(
    hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL,
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS access_tokens_expiry ON access_tokens(expires_at);
CREATE TABLE IF NOT EXISTS players(
    number INTEGER PRIMARY KEY,
    public_id INTEGER NOT NULL UNIQUE,
    social_user_id INTEGER NOT NULL UNIQUE,
    display_name TEXT,
    avatar_picture INTEGER NOT NULL DEFAULT 0 CHECK(avatar_picture BETWEEN 0 AND 4),
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets(
    hash BLOB PRIMARY KEY,
    player INTEGER NOT NULL,
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tickets_expiry ON tickets(expires_at);
CREATE INDEX IF NOT EXISTS tickets_player ON tickets(player, expires_at);
CREATE TABLE IF NOT EXISTS statistics(
    player INTEGER NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    PRIMARY KEY(player, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_order ON statistics(name, value DESC, reached);
CREATE TABLE IF NOT EXISTS monthly_points(
    year_month INTEGER NOT NULL,
    player INTEGER NOT NULL,
    points INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    PRIMARY KEY(year_month, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS monthly_order ON monthly_points(year_month, points DESC, reached);
CREATE TABLE IF NOT EXISTS login_attempts(
    key BLOB NOT NULL,
    at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS login_attempts_key ON login_attempts(key, at);
INSERT OR IGNORE INTO meta(key, value) VALUES('schema', '2');
)sql";

// Schema 1 kept the avatar address a client sent, verbatim. Schema 2 keeps
// only a reference to the player's own public picture at the identity
// service (avatar_picture: 0 none, 1 small, 2 normal, 3 large, 4 square,
// as AvatarPicture counts them). An old address that was that picture
// becomes the reference, whatever its host and port; any other address
// (one the player chose) is dropped, and the old column is emptied.
constexpr const char* kFromSchema1 = R"sql(
ALTER TABLE players ADD COLUMN avatar_picture INTEGER NOT NULL DEFAULT 0 CHECK(avatar_picture BETWEEN 0 AND 4);
UPDATE players SET avatar_picture = CASE
    WHEN avatar_url LIKE '%/social/' || social_user_id || '/picture' THEN 2
    WHEN avatar_url LIKE '%/social/' || social_user_id || '/picture?type=small' THEN 1
    WHEN avatar_url LIKE '%/social/' || social_user_id || '/picture?type=normal' THEN 2
    WHEN avatar_url LIKE '%/social/' || social_user_id || '/picture?type=large' THEN 3
    WHEN avatar_url LIKE '%/social/' || social_user_id || '/picture?type=square' THEN 4
    ELSE 0 END
WHERE avatar_url <> '';
UPDATE players SET avatar_url = '' WHERE avatar_url <> '';
UPDATE meta SET value = '2' WHERE key = 'schema';
)sql";

// The length is checked before the copy, since the destination is a fixed 32 bytes: a longer blob
// would run past it, and a shorter one would leave zeros that pass for a hash.
Digest toDigest(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    if (bytes.size() != digest.size()) throw StoreError("a stored hash has the wrong length");
    std::copy(bytes.begin(), bytes.end(), digest.begin());
    return digest;
}

// In seconds. It has to be at least as long as the window callers give countLoginAttempt, or a
// purge would remove attempts that still count against the limit.
constexpr UnixSeconds kLoginAttemptsKept = 3600;
constexpr const char* kEmailFormKey = "email_form";

// Public ids are unsigned; SQLite integers are signed. The bit pattern is kept.
std::int64_t asStored(std::uint64_t value) { return static_cast<std::int64_t>(value); }
// Undoes asStored: 2^64 - 1 is stored as -1 and comes back as 2^64 - 1. Equality holds in SQL, but
// order does not for values of 2^63 and above, which SQLite sorts as negative.
std::uint64_t asUnsigned(std::int64_t value) { return static_cast<std::uint64_t>(value); }

}  // namespace

// The store's database, its tables made and brought up to this schema
// before any statement is prepared against it.
struct StoreDatabase : sqlite::DurableDatabase {
    // The base class gets kSchema first, so `meta` can be queried in the body. A new file already
    // says '2' and returns at once. For '1' the migration and its new version number commit
    // together: if it is interrupted, the file still says '1' and the next opening starts over,
    // where a half-kept ALTER TABLE would fail on a column that exists.
    explicit StoreDatabase(const std::filesystem::path& file) : DurableDatabase(file, kSchema) {
        if (schemaVersion() != "1") return;
        sqlite::Transaction transaction(*this);
        exec(kFromSchema1);
        transaction.commit();
    }

    // Prepares a statement of its own because it runs during construction, before Statements has
    // any. A missing row gives an empty string, which the constructor treats as nothing to
    // migrate.
    std::string schemaVersion() {
        sqlite::Statement query(*this, "SELECT value FROM meta WHERE key = 'schema'");
        return query.step() ? query.text(0) : std::string();
    }
};

// Members are built in the order declared and destroyed in reverse, so `db` must stay first: every
// statement is prepared against it and has to be gone before it closes. A statement that names a
// column missing from the schema fails here, at start, rather than at its first use.
struct SqliteStore::Statements {
    explicit Statements(const std::filesystem::path& file) : db(file) {}

    StoreDatabase db;
    sqlite::Statement getMeta{db, "SELECT value FROM meta WHERE key = ?1"};
    // One statement both for the first value of a key and for replacing it; ?2 is bound once and
    // used in both places.
    sqlite::Statement setMeta{db, "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2"};
    sqlite::Statement addUser{db,
                              "INSERT INTO social_users(id, email, first_name, last_name, password_hash, created_at) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"};
    sqlite::Statement userByEmail{db, "SELECT id, email, first_name, last_name, password_hash FROM social_users WHERE email = ?1"};
    sqlite::Statement userById{db, "SELECT id, email, first_name, last_name, password_hash FROM social_users WHERE id = ?1"};
    sqlite::Statement setPasswordHash{db, "UPDATE social_users SET password_hash = ?2 WHERE id = ?1"};
    sqlite::Statement addToken{db, "INSERT INTO access_tokens(hash, user_id, expires_at) VALUES(?1, ?2, ?3)"};
    sqlite::Statement token{db, "SELECT user_id, expires_at FROM access_tokens WHERE hash = ?1"};
    // `number` is left out, so SQLite assigns it: one above the highest in the table, 1 in an
    // empty one. The name stays NULL and the picture 0.
    sqlite::Statement addPlayer{db, "INSERT INTO players(public_id, social_user_id, created_at) VALUES(?1, ?2, ?3)"};
    sqlite::Statement addNumberedPlayer{
        db, "INSERT INTO players(number, public_id, social_user_id, display_name, avatar_picture, created_at) VALUES(?1, ?2, ?3, ?4, ?5, 0)"};
    sqlite::Statement playerOfUser{db, "SELECT number FROM players WHERE social_user_id = ?1"};
    // max() over no rows is NULL; coalesce turns that into 0, the answer for a store without
    // players.
    sqlite::Statement lastPlayer{db, "SELECT coalesce(max(number), 0) FROM players"};
    sqlite::Statement setDisplayName{db, "UPDATE players SET display_name = ?2 WHERE number = ?1"};
    sqlite::Statement setAvatar{db, "UPDATE players SET avatar_picture = ?2 WHERE number = ?1"};
    sqlite::Statement addTicket{db, "INSERT INTO tickets(hash, player, expires_at) VALUES(?1, ?2, ?3)"};
    sqlite::Statement putStatistic{db,
                                   "INSERT INTO statistics(player, name, value, reached) VALUES(?1, ?2, ?3, ?4) "
                                   "ON CONFLICT(player, name) DO UPDATE SET value = ?3, reached = ?4"};
    sqlite::Statement standing{db, "SELECT value FROM statistics WHERE player = ?1 AND name = ?2"};
    // RETURNING hands back the total after the addition: 40 points kept and 11 bound as ?3 give
    // 51, without a second query.
    sqlite::Statement addMonthly{db,
                                 "INSERT INTO monthly_points(year_month, player, points, reached) VALUES(?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(year_month, player) DO UPDATE SET points = points + ?3, reached = ?4 "
                                 "RETURNING points"};
    sqlite::Statement monthsBefore{db, "SELECT DISTINCT year_month FROM monthly_points WHERE year_month < ?1 ORDER BY year_month DESC"};
    sqlite::Statement monthTop{db,
                               "SELECT player, points FROM monthly_points WHERE year_month = ?1 "
                               "ORDER BY points DESC, reached LIMIT ?2"};
    sqlite::Statement allPlayers{db, "SELECT number, public_id, social_user_id, display_name, avatar_picture FROM players"};
    sqlite::Statement liveTickets{db, "SELECT hash, player, expires_at FROM tickets WHERE expires_at > ?1"};
    // Stamps are shared by both tables, so the highest of either counts. Each side needs its own
    // coalesce, because SQLite's two-argument max() is NULL when either argument is: 9 and an
    // empty table must give 9.
    sqlite::Statement maxReached{
        db, "SELECT max(coalesce((SELECT max(reached) FROM statistics), 0), coalesce((SELECT max(reached) FROM monthly_points), 0))"};
    // `<=` here and in purgeTickets is the exact complement of the `>` in liveTickets and
    // oldTickets: a ticket that expires at this very second is already dead for both.
    sqlite::Statement purgeTokens{db, "DELETE FROM access_tokens WHERE expires_at <= ?1"};
    sqlite::Statement purgeTickets{db, "DELETE FROM tickets WHERE expires_at <= ?1"};
    sqlite::Statement purgeAttempts{db, "DELETE FROM login_attempts WHERE at <= ?1"};
    sqlite::Statement revokeToken{db, "DELETE FROM access_tokens WHERE hash = ?1"};
    sqlite::Statement revokeTicket{db, "DELETE FROM tickets WHERE hash = ?1"};
    // Skips the ?3 tickets that expire last and returns the rest. SQLite takes OFFSET only after a
    // LIMIT, and -1 means no limit. Ordering by hash as well settles which of several tickets
    // expiring in the same second is kept.
    sqlite::Statement oldTickets{db,
                                 "SELECT hash FROM tickets WHERE player = ?1 AND expires_at > ?2 "
                                 "ORDER BY expires_at DESC, hash DESC LIMIT -1 OFFSET ?3"};
    // An aggregate without GROUP BY yields exactly one row, even when nothing matches, so the
    // caller can step without testing the result.
    sqlite::Statement recentAttempts{db, "SELECT count(*), min(at) FROM login_attempts WHERE key = ?1 AND at > ?2"};
    sqlite::Statement addAttempt{db, "INSERT INTO login_attempts(key, at) VALUES(?1, ?2)"};
    // Attempts have no unique key, and several may share one address and one second. Picking a
    // single rowid takes back one of them; a plain DELETE on key and time would take them all.
    sqlite::Statement takeBackAttempt{
        db, "DELETE FROM login_attempts WHERE rowid = (SELECT rowid FROM login_attempts WHERE key = ?1 AND at = ?2 LIMIT 1)"};
    // Addresses that an ASCII-only rule may have left unfolded.
    sqlite::Statement unfoldedEmails{db, "SELECT id, email FROM social_users WHERE email GLOB '*[^ -~]*' ORDER BY created_at, id"};
    sqlite::Statement setEmail{db, "UPDATE social_users SET email = ?2 WHERE id = ?1"};
};

namespace {

// Runs a bound query of social_users; the user of its first row, if any.
std::optional<SocialUser> firstUser(sqlite::Statement& query) {
    // The caller binds the query first. Columns are read by position, so userByEmail and userById
    // must select the same five in the same order as the fields of SocialUser.
    if (!query.step()) return std::nullopt;
    return SocialUser{asUnsigned(query.integer(0)), query.text(1), query.text(2), query.text(3), query.text(4)};
}

// Opens no transaction: both callers hold one around it, so the rows stand or fall with the rest
// of their work. A player's existing value for the same name is overwritten, so the later of two
// duplicates wins.
void putStatistics(sqlite::Statement& put, const std::vector<StatisticRecord>& values) {
    for (const StatisticRecord& value : values) {
        sqlite::Use use(put);
        use->bind(1, value.player).bind(2, value.name).bind(3, value.value).bind(4, asStored(value.reached)).run();
    }
}

}  // namespace

// The file is created with its restricted access before SQLite opens it, so no data is written
// while others could read it. Preparing the statements comes last, as it opens the database.
SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file) {
    sqlite::createPrivately(file);
    sql_ = std::make_unique<Statements>(file);
}

// Defined here because unique_ptr needs the complete Statements type to delete it, and the header
// only declares that type.
SqliteStore::~SqliteStore() = default;

std::optional<std::string> SqliteStore::titleId() {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->getMeta);
    query->bind(1, "title_id");
    if (!query->step()) return std::nullopt;
    return query->text(0);
}

void SqliteStore::setTitleId(const std::string& titleId) {
    std::lock_guard lock(mutex_);
    sqlite::Use update(sql_->setMeta);
    update->bind(1, "title_id").bind(2, titleId).run();
}

AddUser SqliteStore::addSocialUser(const SocialUser& user, UnixSeconds now) {
    std::lock_guard lock(mutex_);
    sqlite::Use insert(sql_->addUser);
    insert->bind(1, asStored(user.id)).bind(2, user.email).bind(3, user.firstName).bind(4, user.lastName);
    insert->bind(5, user.passwordHash).bind(6, now);
    // The result is 0 for a row written, otherwise SQLite's extended constraint code. A clash on
    // `id` has its own code; the default covers the UNIQUE on `email`. Another constraint added to
    // social_users would also be reported as EmailTaken unless it gets a case.
    switch (insert->runUnlessConstraint()) {
        case 0: return AddUser::Added;
        case SQLITE_CONSTRAINT_PRIMARYKEY: return AddUser::IdTaken;
        default: return AddUser::EmailTaken;
    }
}

std::optional<SocialUser> SqliteStore::socialUserByEmail(const std::string& email) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->userByEmail);
    query->bind(1, email);
    // Reads the same statement that `query` has just bound. The returned user is built before
    // `query` and the lock go out of scope, so no other call can rebind the statement in between.
    return firstUser(sql_->userByEmail);
}

std::optional<SocialUser> SqliteStore::socialUser(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->userById);
    query->bind(1, asStored(id));
    return firstUser(sql_->userById);
}

void SqliteStore::replacePasswordHash(std::uint64_t userId, const std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    sqlite::Use update(sql_->setPasswordHash);
    update->bind(1, asStored(userId)).bind(2, passwordHash).run();
}

void SqliteStore::addAccessToken(const SecretRecord& token) {
    std::lock_guard lock(mutex_);
    sqlite::Use insert(sql_->addToken);
    insert->bindBlob(1, token.hash).bind(2, asStored(token.owner)).bind(3, token.expiresAt).run();
}

// Does not look at the expiry: a token past its time is still returned until purgeExpired removes
// it, so the caller has to compare `expiresAt` itself.
std::optional<SecretRecord> SqliteStore::accessToken(const Digest& hash) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->token);
    query->bindBlob(1, hash);
    if (!query->step()) return std::nullopt;
    return SecretRecord{hash, asUnsigned(query->integer(0)), query->integer(1)};
}

PlayerRecord SqliteStore::addPlayer(std::uint64_t publicId, std::uint64_t socialUserId, UnixSeconds now) {
    std::lock_guard lock(mutex_);
    sqlite::Use insert(sql_->addPlayer);
    insert->bind(1, asStored(publicId)).bind(2, asStored(socialUserId)).bind(3, now).run();
    PlayerRecord player;
    // `number` is the table's INTEGER PRIMARY KEY and therefore its rowid. It must be read under
    // the same lock as the insert, as the connection remembers only its latest one. The other
    // fields of the returned record keep their defaults, which match what the row holds.
    player.number = static_cast<std::uint32_t>(sql_->db.lastInsertRowid());
    player.publicId = publicId;
    player.socialUserId = socialUserId;
    return player;
}

void SqliteStore::setDisplayName(std::uint32_t player, const std::string& name) {
    std::lock_guard lock(mutex_);
    sqlite::Use update(sql_->setDisplayName);
    update->bind(1, player).bind(2, name).run();
}

std::optional<std::uint32_t> SqliteStore::playerOfSocialUser(std::uint64_t socialUserId) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->playerOfUser);
    query->bind(1, asStored(socialUserId));
    if (!query->step()) return std::nullopt;
    return static_cast<std::uint32_t>(query->integer(0));
}

void SqliteStore::setAvatar(std::uint32_t player, AvatarPicture picture) {
    std::lock_guard lock(mutex_);
    sqlite::Use update(sql_->setAvatar);
    update->bind(1, player).bind(2, static_cast<std::int64_t>(picture)).run();
}

// The new ticket is inserted first and so counts among those kept. With `keep` 2 and live tickets
// expiring at 100, 200 and 300, adding one for 400 keeps 400 and 300 and returns the hashes of the
// other two. A new ticket that expires sooner than `keep` others is itself among those revoked.
std::vector<Digest> SqliteStore::addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    sqlite::Use(sql_->addTicket)->bindBlob(1, ticket.hash).bind(2, asStored(ticket.owner)).bind(3, ticket.expiresAt).run();
    std::vector<Digest> revoked;
    {
        // The hashes are collected in full and the query is left before anything is deleted, so
        // rows do not disappear from the table it is still reading.
        sqlite::Use query(sql_->oldTickets);
        query->bind(1, asStored(ticket.owner)).bind(2, now).bind(3, static_cast<std::int64_t>(keep));
        while (query->step()) revoked.push_back(toDigest(query->blob(0)));
    }
    for (const Digest& hash : revoked) sqlite::Use(sql_->revokeTicket)->bindBlob(1, hash).run();
    transaction.commit();
    return revoked;
}

PostOutcome SqliteStore::applyPost(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth, std::int64_t largest) {
    std::lock_guard lock(mutex_);
    // Read once and then counted in memory, which relies on this object being the one that stamps
    // posts in the file. An empty file gives 0, so the first stamp is 1.
    if (!lastReached_) {
        sqlite::Use query(sql_->maxReached);
        query->step();
        lastReached_ = asUnsigned(query->integer(0));
    }
    sqlite::Transaction transaction(sql_->db);
    PostOutcome outcome;
    // Stamps are taken from a copy, so a refused post or an exception leaves `lastReached_` where
    // the file is.
    std::uint64_t stamp = *lastReached_;
    for (const StatisticPost& post : posts) {
        // Read afresh for each entry, inside the transaction, so that entries naming the same
        // statistic build on each other: adding 3 and then 4 to 10 writes 13, then 17.
        std::optional<std::int64_t> current;
        {
            sqlite::Use query(sql_->standing);
            query->bind(1, player).bind(2, post.name);
            if (query->step()) current = query->integer(0);
        }
        // With `largest` 100 and 95 kept, adding 10 would make 105, so there is no next value and
        // the whole post is refused.
        const auto next = valueAfter(post, current, largest);
        if (!next) {
            // Clears the changes gathered from earlier entries: their rows go with the rollback,
            // and the caller must not take them for kept.
            outcome = {};
            outcome.tooLarge = post.name;
            return outcome;  // rolled back
        }
        // Both sides are optionals, so a first value of 0 differs from having no value and does
        // get a row. An entry that changes nothing takes no stamp and adds nothing to the month.
        if (current == next) continue;
        const StatisticRecord change{player, post.name, *next, ++stamp};
        putStatistics(sql_->putStatistic, {change});
        outcome.changes.push_back(change);
        // Only positive values count, so a month's points never go down. When several entries
        // count, `month` ends up with the last running total, which includes the earlier ones.
        if (post.countsMonthly && post.value > 0) {
            sqlite::Use add(sql_->addMonthly);
            add->bind(1, yearMonth).bind(2, player).bind(3, post.value).bind(4, asStored(stamp));
            // Stepped rather than run, because the statement returns a row; the total has to be
            // read while `add` is still in scope.
            add->step();
            outcome.month = MonthlyStanding{yearMonth, player, add->integer(0), stamp};
        }
    }
    transaction.commit();
    // Moved on only after the commit. If that throws, the next post takes the same stamps again,
    // and none of them are in the file.
    lastReached_ = stamp;
    return outcome;
}

// Ranks restart at 1 in each month and go up by one per row, so two players with equal points get
// different ranks, the earlier to reach them first. A month with fewer than `perMonth` players
// gives fewer winners.
std::vector<MonthWinner> SqliteStore::monthWinners(int beforeYearMonth, int perMonth) {
    std::lock_guard lock(mutex_);
    std::vector<int> months;
    {
        sqlite::Use query(sql_->monthsBefore);
        query->bind(1, beforeYearMonth);
        while (query->step()) months.push_back(static_cast<int>(query->integer(0)));
    }
    std::vector<MonthWinner> winners;
    for (const int month : months) {
        sqlite::Use query(sql_->monthTop);
        query->bind(1, month).bind(2, perMonth);
        for (int rank = 1; query->step(); ++rank) {
            winners.push_back({month, rank, static_cast<std::uint32_t>(query->integer(0)), query->integer(1)});
        }
    }
    return winners;
}

// `visit` runs with `mutex_` held, and a std::mutex cannot be locked twice by one thread: the
// callback must not call back into a method that takes the lock. The same goes for forEachTicket.
void SqliteStore::forEachPlayer(const std::function<void(PlayerRecord&&)>& visit) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->allPlayers);
    while (query->step()) {
        PlayerRecord player;
        player.number = static_cast<std::uint32_t>(query->integer(0));
        player.publicId = asUnsigned(query->integer(1));
        player.socialUserId = asUnsigned(query->integer(2));
        // NULL means the player has no name, which stays distinct from an empty one.
        if (!query->isNull(3)) player.displayName = query->text(3);
        player.avatar = static_cast<AvatarPicture>(query->integer(4));  // the table's CHECK keeps it in range
        visit(std::move(player));
    }
}

void SqliteStore::forEachStanding(const std::string& statistic, const std::function<void(const StandingRecord&)>& visit) {
    // `file_` does not change after construction, so it can be read without the lock. In
    // write-ahead-log mode this reader sees the data as it was when its query began and does not
    // hold up a post written meanwhile.
    sqlite::Database reader(file_);
    // Makes SQLite refuse writes on this connection, so changes go through the locked one alone.
    reader.exec("PRAGMA query_only=1");
    // Read through statistics_order: the rows come out in board order.
    sqlite::Statement query(reader, "SELECT value, reached, player FROM statistics WHERE name = ?1 ORDER BY value DESC, reached");
    query.bind(1, statistic);
    while (query.step()) {
        visit(StandingRecord{query.integer(0), asUnsigned(query.integer(1)), static_cast<std::uint32_t>(query.integer(2))});
    }
}

void SqliteStore::forEachTicket(UnixSeconds now, const std::function<void(const SecretRecord&)>& visit) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->liveTickets);
    query->bind(1, now);
    while (query->step()) visit(SecretRecord{toDigest(query->blob(0)), asUnsigned(query->integer(1)), query->integer(2)});
}

void SqliteStore::purgeExpired(UnixSeconds now) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    sqlite::Use(sql_->purgeTokens)->bind(1, now).run();
    sqlite::Use(sql_->purgeTickets)->bind(1, now).run();
    // Attempts carry the time they were made, not an expiry, so the cutoff lies in the past: at
    // 10000 those from 6400 or earlier go.
    sqlite::Use(sql_->purgeAttempts)->bind(1, now - kLoginAttemptsKept).run();
    transaction.commit();
}

bool SqliteStore::revokeAccessToken(const Digest& hash) {
    std::lock_guard lock(mutex_);
    sqlite::Use remove(sql_->revokeToken);
    // The row count tells whether the token was known; `hash` is the primary key, so it is 0 or 1.
    return remove->bindBlob(1, hash).run() > 0;
}

bool SqliteStore::revokeTicket(const Digest& hash) {
    std::lock_guard lock(mutex_);
    sqlite::Use remove(sql_->revokeTicket);
    return remove->bindBlob(1, hash).run() > 0;
}

// The window excludes its start: with `windowStart` 1000 an attempt at 1000 no longer counts and
// one at 1001 does. With a limit of 5 the fifth attempt is still recorded, while the sixth is not
// and gets the time of the oldest of the five. Counting and adding share one lock and one
// transaction, so attempts made at once cannot both take the last place.
std::optional<UnixSeconds> SqliteStore::countLoginAttempt(const Digest& key, UnixSeconds now, UnixSeconds windowStart, int limit) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    {
        sqlite::Use recent(sql_->recentAttempts);
        recent->bindBlob(1, key).bind(2, windowStart);
        recent->step();
        if (recent->integer(0) >= limit) return recent->integer(1);
    }
    sqlite::Use(sql_->addAttempt)->bindBlob(1, key).bind(2, now).run();
    transaction.commit();
    return std::nullopt;
}

// `at` must be the very `now` given to countLoginAttempt, since the row is found by that second.
// When a purge has removed it already, nothing happens.
void SqliteStore::takeBackLoginAttempt(const Digest& key, UnixSeconds at) {
    std::lock_guard lock(mutex_);
    sqlite::Use(sql_->takeBackAttempt)->bindBlob(1, key).bind(2, at).run();
}

// `keyOf` is called with the lock held, so it must not use this store. Only addresses with a
// character outside the range from space to tilde are passed to it; plain ASCII ones are left as
// they are.
void SqliteStore::rekeyEmails(int form, const std::function<std::string(const std::string&)>& keyOf) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    {
        sqlite::Use query(sql_->getMeta);
        query->bind(1, kEmailFormKey);
        // No row means the addresses were never brought to any form, so the work goes ahead. A
        // file at a higher form than asked for is left alone.
        if (query->step() && std::stoi(query->text(0)) >= form) return;
    }
    // Gathered before the first update, so the scan does not run over rows whose addresses are
    // changing. The query's order, oldest account first, decides who gets an address that two of
    // them would share.
    std::vector<std::pair<std::int64_t, std::string>> unfolded;
    {
        sqlite::Use query(sql_->unfoldedEmails);
        while (query->step()) unfolded.emplace_back(query->integer(0), query->text(1));
    }
    for (const auto& [id, email] : unfolded) {
        const std::string key = keyOf(email);
        if (key == email) continue;
        sqlite::Use update(sql_->setEmail);
        update->bind(1, id).bind(2, key).runUnlessConstraint();  // taken: the address stays as it was
    }
    // Recorded in the same transaction as the addresses, even when none changed: an interrupted
    // run leaves neither and is repeated in full, a finished one is not repeated.
    sqlite::Use(sql_->setMeta)->bind(1, kEmailFormKey).bind(2, std::to_string(form)).run();
    transaction.commit();
}

// Everything commits at the end, so a failure part-way keeps none of it. Numbers come from the
// records instead of SQLite and must not be in use already; the creation time is stored as 0.
void SqliteStore::addInBulk(const std::vector<PlayerRecord>& players, const std::vector<StatisticRecord>& statistics) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    for (const PlayerRecord& player : players) {
        sqlite::Use insert(sql_->addNumberedPlayer);
        insert->bind(1, player.number).bind(2, asStored(player.publicId)).bind(3, asStored(player.socialUserId));
        if (player.displayName) {
            insert->bind(4, *player.displayName);
        } else {
            // Binds the absence of a name explicitly: SQLite keeps a statement's bindings across
            // resets, and this statement is reused for every player.
            insert->bindNull(4);
        }
        insert->bind(5, static_cast<std::int64_t>(player.avatar)).run();
    }
    putStatistics(sql_->putStatistic, statistics);
    transaction.commit();
}

// The query yields a row even for an empty table, so the step needs no test. It is the highest
// number, not a count: the two differ when addInBulk brought in numbers with gaps.
std::uint32_t SqliteStore::lastPlayerNumber() {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->lastPlayer);
    query->step();
    return static_cast<std::uint32_t>(query->integer(0));
}

}  // namespace scopa::services
