#include "redis_ranks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "secrets.h"

namespace scopa::services {
namespace {

// How long the rebuild's lock, and the mark of the generation it fills,
// last without being renewed: a server that dies while rebuilding holds
// up another's rebuild this long at most.
constexpr int kLeaseMs = 30'000;
// Changes sent in one script while rebuilding: each call holds Redis for a
// few milliseconds at most, so that reads go on beside it.
constexpr std::size_t kRebuildChunk = 1000;

// Helpers every script starts with.
constexpr const char* kPreamble = R"lua(
local p = ARGV[1]
local function stamp(bytes) return struct.unpack('>I8', bytes) end
-- The keys of the live generation, or nil when there are no ranks.
local function liveKeys()
  local live = redis.call('GET', p .. 'live')
  if not live then return nil end
  return p .. 'g' .. string.match(live, '^%d+') .. ':'
end
-- The cards of the players of rows as ZRANGE WITHSCORES gives them.
local function cardsOf(q, rows)
  if #rows == 0 then return {} end
  local numbers = {}
  for i = 1, #rows, 2 do numbers[#numbers + 1] = tostring(struct.unpack('>I4', rows[i], 9)) end
  return redis.call('HMGET', q .. 'cards', unpack(numbers))
end
)lua";

// ARGV: prefix, target, lease, then changes of five words each. Target
// '*' is the live generation and any being rebuilt; a number is the
// generation being rebuilt, which must still be marked so (-1 otherwise),
// and whose mark is renewed.
constexpr const char* kCopy = R"lua(
local target = ARGV[2]
local gens = {}
if target == '*' then
  local live = redis.call('GET', p .. 'live')
  if live then gens[1] = string.match(live, '^%d+') end
  local building = redis.call('GET', p .. 'building')
  if building and building ~= gens[1] then gens[#gens + 1] = building end
else
  if redis.call('GET', p .. 'building') ~= target then return -1 end
  redis.call('PEXPIRE', p .. 'building', ARGV[3])
  gens[1] = target
end
-- A player's member on a set is replaced only by a newer one.
local function put(set, members, number, member, score)
  local old = redis.call('HGET', members, number)
  if old then
    if stamp(old) >= stamp(member) then return end
    redis.call('ZREM', set, old)
  end
  redis.call('ZADD', set, score, member)
  redis.call('HSET', members, number, member)
end
for _, g in ipairs(gens) do
  local q = p .. 'g' .. g .. ':'
  for i = 4, #ARGV, 5 do
    local kind, what, number, a, b = ARGV[i], ARGV[i + 1], ARGV[i + 2], ARGV[i + 3], ARGV[i + 4]
    if kind == 's' then
      put(q .. 'b:' .. what, q .. 'm:' .. what, number, a, b)
    elseif kind == 'o' then
      put(q .. 'mo:' .. what, q .. 'mm:' .. what, number, a, b)
      redis.call('ZADD', q .. 'months', what, what)
    else
      local old = redis.call('HGET', q .. 'cards', number)
      if not old or stamp(old) < stamp(a) then redis.call('HSET', q .. 'cards', number, a) end
      redis.call('HSET', q .. 'ids', b, number)
    end
  end
end
return #gens
)lua";

// The windows' scripts place a window and answer {1, its first position,
// how many rows it holds, the generation's key prefix}, and for a window
// around a player on the board, that player's number; the rows and their
// cards are read after (see RedisRanks::window). ARGV: prefix, statistic,
// start, count.
constexpr const char* kTop = R"lua(
local q = liveKeys()
if not q then return {0} end
local first = tonumber(ARGV[3])
local size = redis.call('ZCARD', q .. 'b:' .. ARGV[2])
return {1, first, math.max(0, math.min(tonumber(ARGV[4]), size - first)), q}
)lua";

// ARGV: prefix, statistic, public id (8 bytes), count. The window is placed
// as aroundStart() places it: as many rows above as below, one more below
// for an even count, shifted to stay on the board; a player with no value
// would enter at the bottom.
constexpr const char* kAround = R"lua(
local q = liveKeys()
if not q then return {0} end
local number = redis.call('HGET', q .. 'ids', ARGV[3])
if not number then return {2} end
local set = q .. 'b:' .. ARGV[2]
local size = redis.call('ZCARD', set)
local member = redis.call('HGET', q .. 'm:' .. ARGV[2], number)
local position = size
if member then position = redis.call('ZRANK', set, member) or size end
local count = tonumber(ARGV[4])
local first = math.min(math.max(0, position - math.floor((count - 1) / 2)), math.max(0, size - count))
local answer = {1, first, math.min(count, size - first), q}
if member then answer[5] = tonumber(number) end
return answer
)lua";

// ARGV: prefix, the first month left out (year * 12 + month - 1), places per month.
constexpr const char* kChampions = R"lua(
local q = liveKeys()
if not q then return {0} end
local out = {1}
for _, month in ipairs(redis.call('ZREVRANGEBYSCORE', q .. 'months', '(' .. ARGV[2], '-inf')) do
  local rows = redis.call('ZRANGE', q .. 'mo:' .. month, 0, tonumber(ARGV[3]) - 1, 'WITHSCORES')
  out[#out + 1] = month
  out[#out + 1] = rows
  out[#out + 1] = cardsOf(q, rows)
end
return out
)lua";

// ARGV: prefix, generation, marker. Makes the rebuilt generation live,
// unless it lost its mark (another rebuild took over).
constexpr const char* kPublish = R"lua(
if redis.call('GET', p .. 'building') ~= ARGV[2] then return -1 end
redis.call('SET', p .. 'live', ARGV[3])
redis.call('DEL', p .. 'building')
return 1
)lua";

// ARGV: prefix, token, lease (0: give the lock up). Only its holder renews
// or gives up the lock.
constexpr const char* kLock = R"lua(
if redis.call('GET', p .. 'lock') ~= ARGV[2] then return 0 end
if ARGV[3] == '0' then redis.call('DEL', p .. 'lock') else redis.call('PEXPIRE', p .. 'lock', ARGV[3]) end
return 1
)lua";

// The scripts, for the whole process: each one's SHA-1 is learnt once.
struct Scripts {
    redis::Script copy{std::string(kPreamble) + kCopy};
    redis::Script top{std::string(kPreamble) + kTop};
    redis::Script around{std::string(kPreamble) + kAround};
    redis::Script champions{std::string(kPreamble) + kChampions};
    redis::Script publish{std::string(kPreamble) + kPublish};
    redis::Script lock{std::string(kPreamble) + kLock};
};

const Scripts& scripts() {
    static const Scripts all;
    return all;
}

void appendBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The member of a player's standing: when it was reached, then who.
std::string memberOf(std::uint64_t reached, std::uint32_t player) {
    std::string member;
    appendBigEndian(member, reached, 8);
    appendBigEndian(member, player, 4);
    return member;
}

// The score of a value: negated, so that the set's ascending order puts
// the highest first. Exact: values are kept within 2^53.
std::string scoreOf(std::int64_t value) { return std::to_string(-value); }

std::int64_t valueOfScore(std::string_view score) {
    double number = 0;
    const auto [end, error] = std::from_chars(score.data(), score.data() + score.size(), number);
    if (error != std::errc{}) throw StoreError("Redis gave '" + std::string(score) + "' for a score");
    return -static_cast<std::int64_t>(std::llround(number));
}

// A card: version, public id, social user id (8 bytes each, big-endian),
// the picture, whether there is a display name, and the name.
std::string cardBlob(const PlayerCard& card) {
    std::string blob;
    appendBigEndian(blob, card.version, 8);
    appendBigEndian(blob, card.record.publicId, 8);
    appendBigEndian(blob, card.record.socialUserId, 8);
    blob += static_cast<char>(card.record.avatar);
    blob += static_cast<char>(card.record.displayName ? 1 : 0);
    if (card.record.displayName) blob += *card.record.displayName;
    return blob;
}

constexpr std::size_t kCardHead = 26;

// The row of one entry of a window: its player from the card, when the
// ranks have one (the name points into the reply).
LeaderboardRow rowOf(std::size_t position, redis::Value score, redis::Value card) {
    LeaderboardRow row;
    row.position = position;
    row.value = valueOfScore(score.text());
    const std::string_view blob = card.text();
    if (!card.isNil() && blob.size() >= kCardHead) {
        row.publicId = readBigEndian(blob, 8, 8);
        row.socialUserId = readBigEndian(blob, 16, 8);
        row.avatar = static_cast<AvatarPicture>(std::min<unsigned char>(static_cast<unsigned char>(blob[24]), 4));
        if (blob[25] != 0) row.displayName = blob.substr(kCardHead);
    }
    return row;
}

std::uint32_t playerOfMember(std::string_view member) {
    if (member.size() != 12) throw StoreError("Redis holds a rank member of the wrong length");
    return static_cast<std::uint32_t>(readBigEndian(member, 8, 4));
}

// A reply that says there are no ranks to answer from.
void checkLive(redis::Value reply) {
    if (reply[0].integer() == 0) throw StoreUnavailable("the leaderboards are being rebuilt; try again shortly");
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// Fills a new generation as the store's snapshot comes, a chunk per
// script, renewing the lock and the generation's mark as it goes.
class RebuildFiller final : public SnapshotVisit {
public:
    RebuildFiller(redis::Connection& connection, std::vector<std::string> head, std::vector<std::string> renew)
        : connection_(connection), head_(std::move(head)), renew_(std::move(renew)) {}
    void cards(std::span<const PlayerCard> cards) override {
        send(cards, [](RankCopy& copy, const PlayerCard& card) { copy.card(card); });
    }
    void standings(const std::string&, std::span<const StatisticRecord> standings) override {
        send(standings, [](RankCopy& copy, const StatisticRecord& standing) { copy.standing(standing); });
    }
    void months(std::span<const MonthlyStanding> months) override {
        send(months, [](RankCopy& copy, const MonthlyStanding& month) { copy.month(month); });
    }

private:
    template <class Item, class Add>
    void send(std::span<const Item> items, Add add) {
        for (std::size_t from = 0; from < items.size(); from += kRebuildChunk) {
            RankCopy copy;
            for (std::size_t i = from; i < std::min(items.size(), from + kRebuildChunk); ++i) add(copy, items[i]);
            std::vector<std::string> arguments = head_;
            arguments.insert(arguments.end(), copy.arguments().begin(), copy.arguments().end());
            if (connection_.run(scripts().copy, arguments).value().integer() < 0) {
                throw StoreError("the rebuild of the leaderboards lost its generation to another");
            }
            if (connection_.run(scripts().lock, renew_).value().integer() == 0) {
                throw StoreError("the rebuild of the leaderboards lost its lock");
            }
        }
    }
    redis::Connection& connection_;
    const std::vector<std::string> head_;
    const std::vector<std::string> renew_;
};

}  // namespace

void RankCopy::standing(const StatisticRecord& standing) {
    arguments_.insert(arguments_.end(), {"s", standing.name, std::to_string(standing.player), memberOf(standing.reached, standing.player),
                                         scoreOf(standing.value)});
}

void RankCopy::month(const MonthlyStanding& month) {
    arguments_.insert(arguments_.end(),
                      {"o", std::to_string(month.yearMonth), std::to_string(month.player), memberOf(month.reached, month.player), scoreOf(month.points)});
}

void RankCopy::card(const PlayerCard& card) {
    std::string publicId;
    appendBigEndian(publicId, card.record.publicId, 8);
    arguments_.insert(arguments_.end(), {"c", "", std::to_string(card.record.number), cardBlob(card), publicId});
}

RedisRanks::RedisRanks(redis::Pool& pool, std::string prefix, std::vector<std::string> statistics)
    : pool_(pool),
      prefix_(std::move(prefix)),
      statistics_(std::move(statistics)),
      statisticsList_(joined(statistics_)) {}

void RedisRanks::top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit) {
    window(scripts().top, statistic, {prefix_, std::string(statistic), std::to_string(start), std::to_string(count)}, visit);
}

bool RedisRanks::around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit) {
    std::string id;
    appendBigEndian(id, publicId, 8);
    return window(scripts().around, statistic, {prefix_, std::string(statistic), id, std::to_string(count)}, visit);
}

bool RedisRanks::window(const redis::Script& script, std::string_view statistic, const std::vector<std::string>& arguments,
                        const RowVisit& visit) {
    for (int attempt = 1;; ++attempt) {
        auto connection = pool_.acquire();
        const redis::Reply reply = connection->run(script, arguments);
        const redis::Value answer = reply.value();
        checkLive(answer);
        if (answer[0].integer() == 2) return false;
        const auto first = static_cast<std::size_t>(answer[1].integer());
        const auto expected = static_cast<std::size_t>(answer[2].integer());
        if (expected == 0) return true;
        const std::string keys(answer[3].text());
        const std::string set = keys + "b:" + std::string(statistic);
        const std::string from = std::to_string(first);
        const std::string to = std::to_string(first + expected - 1);
        const redis::Reply rowsReply = connection->command({"ZRANGE", set, from, to, "WITHSCORES"});
        const redis::Value rows = rowsReply.value();
        if (rows.size() != 2 * expected && attempt == 1) continue;
        if (rows.size() == 0) return true;
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < rows.size(); i += 2) numbers.push_back(std::to_string(playerOfMember(rows[i].text())));
        const std::string cardsKey = keys + "cards";
        std::vector<std::string_view> command{"HMGET", cardsKey};
        command.insert(command.end(), numbers.begin(), numbers.end());
        const redis::Reply cardsReply = connection->command(command);
        const redis::Value cards = cardsReply.value();
        bool whole = true;
        for (std::size_t i = 0; i < cards.size(); ++i) whole = whole && !cards[i].isNil();
        // A player's own window misses them when their value moved far in between.
        if (answer.size() > 4) whole = whole && std::ranges::count(numbers, std::to_string(answer[4].integer())) > 0;
        if (!whole && attempt == 1) continue;
        for (std::size_t i = 0; i + 1 < rows.size(); i += 2) visit(rowOf(first + i / 2, rows[i + 1], cards[i / 2]));
        return true;
    }
}

std::vector<Champion> RedisRanks::champions(int beforeYearMonth, int perMonth) {
    const redis::Reply reply =
        pool_.acquire()->run(scripts().champions, {prefix_, std::to_string(beforeYearMonth), std::to_string(perMonth)});
    const redis::Value all = reply.value();
    checkLive(all);
    std::vector<Champion> champions;
    for (std::size_t i = 1; i + 3 <= all.size(); i += 3) {
        const int month = static_cast<int>(all[i].integer());
        const redis::Value rows = all[i + 1];
        const redis::Value cards = all[i + 2];
        for (std::size_t row = 0; row + 1 < rows.size(); row += 2) {
            const LeaderboardRow shown = rowOf(row / 2, rows[row + 1], cards[row / 2]);
            const MonthWinner winner{month, static_cast<int>(row / 2) + 1, playerOfMember(rows[row].text()), shown.value};
            if (shown.publicId == 0) {
                champions.push_back(championOf(winner, nullptr));
                continue;
            }
            PlayerRecord player;
            player.publicId = shown.publicId;
            player.socialUserId = shown.socialUserId;
            if (shown.displayName) player.displayName = std::string(*shown.displayName);
            champions.push_back(championOf(winner, &player));
        }
    }
    return champions;
}

void RedisRanks::copy(const RankCopy& changes) {
    if (changes.empty()) return;
    std::vector<std::string> arguments{prefix_, "*", "0"};
    arguments.insert(arguments.end(), changes.arguments().begin(), changes.arguments().end());
    pool_.acquire()->run(scripts().copy, arguments);
}

std::string RedisRanks::runId(redis::Connection& connection) {
    const redis::Reply info = connection.command({"INFO", "server"});
    const std::string_view text = info.value().text();
    const auto at = text.find("run_id:");
    if (at == std::string_view::npos) throw StoreError("Redis did not say its run id");
    const auto end = text.find_first_of("\r\n", at);
    return std::string(text.substr(at + 7, end - at - 7));
}

RanksState RedisRanks::state() {
    redis::Pool::Lease connection = pool_.acquire();
    const redis::Reply live = connection->command({"GET", prefix_ + "live"});
    if (live.value().isNil()) return RanksState::Missing;
    // generation|run id|statistics
    const std::string_view marker = live.value().text();
    const auto bar = marker.find('|');
    const auto second = marker.find('|', bar + 1);
    if (bar == std::string_view::npos || second == std::string_view::npos) return RanksState::Behind;
    if (marker.substr(bar + 1, second - bar - 1) != runId(*connection)) return RanksState::Behind;
    const std::string built = "," + std::string(marker.substr(second + 1)) + ",";
    for (const std::string& statistic : statistics_) {
        if (built.find("," + statistic + ",") == std::string::npos) return RanksState::Behind;
    }
    return RanksState::Current;
}

bool RedisRanks::rebuild(const std::function<void(SnapshotVisit&)>& readSnapshot) {
    redis::Pool::Lease connection = pool_.acquire();
    const std::string token = newSecret();
    const std::string lease = std::to_string(kLeaseMs);
    if (connection->command({"SET", prefix_ + "lock", token, "NX", "PX", lease}).value().isNil()) return false;
    struct Unlock {
        redis::Connection& connection;
        const std::vector<std::string> arguments;
        ~Unlock() {
            try {
                if (connection.usable()) connection.run(scripts().lock, arguments);
            } catch (const StoreError&) {
                // The lock lapses by itself.
            }
        }
    } unlock{*connection, {prefix_, token, "0"}};

    const std::string generation = std::to_string(connection->command({"INCR", prefix_ + "generations"}).value().integer());
    connection->command({"SET", prefix_ + "building", generation, "PX", lease});
    const std::string run = runId(*connection);

    RebuildFiller filler(*connection, {prefix_, generation, lease}, {prefix_, token, lease});
    readSnapshot(filler);

    const std::string marker = generation + "|" + run + "|" + statisticsList_;
    if (connection->run(scripts().publish, {prefix_, generation, marker}).value().integer() < 0) {
        throw StoreError("the rebuild of the leaderboards lost its generation to another");
    }
    forgetOtherGenerations(*connection, generation);
    return true;
}

void RedisRanks::forgetOtherGenerations(redis::Connection& connection, const std::string& keep) {
    const std::string kept = prefix_ + "g" + keep + ":";
    std::string cursor = "0";
    do {
        const redis::Reply page = connection.command({"SCAN", cursor, "MATCH", prefix_ + "g*", "COUNT", "1000"});
        cursor = std::string(page.value()[0].text());
        const redis::Value keys = page.value()[1];
        std::vector<std::string_view> unlink{"UNLINK"};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i].text().starts_with(kept)) unlink.push_back(keys[i].text());
        }
        if (unlink.size() > 1) connection.command(unlink);
    } while (cursor != "0");
}

}  // namespace scopa::services
