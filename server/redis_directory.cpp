/*
 * Keeps this node's users and rooms written in a shared Redis directory and asks it about rooms
 * and friends on other nodes, through Lua scripts sent over one asynchronous link. When the link
 * comes up, control runs from loading the scripts to taking the node's name, writing everything
 * again and then beating at intervals, which tick() drives. Each user or room has a record of what
 * should be in Redis and what was last written there; publishing marks the difference and flush()
 * sends it. Questions are answered through callbacks, and at once with a reason when the node is
 * not ready.
 */
#include "redis_directory.h"

#include <sys/epoll.h>
#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <hiredis/hiredis.h>

#include "engine/log.h"
#include "net/log_text.h"

namespace scopa::server {
namespace {

using DirectoryAnswer = net::DirectoryAnswer;
using Kind = DirectoryAnswer::Kind;

// Changes written by one script at most: a rewrite after Redis was away
// goes in slices of this many.
constexpr std::size_t kChangesPerWrite = 2'000;

// The length in front keeps joined texts apart: "ab" with "c" gives "2:abc", while "a" with "bc"
// gives "1:abc".
std::string lengthPrefixed(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

std::string freshInstance() {
    unsigned char bytes[8] = {};
    [[maybe_unused]] const auto n = ::getrandom(bytes, sizeof bytes, 0);
    char text[17];
    // Each round writes two digits and a zero that the next round overwrites; the last zero lands
    // in text[16], which is why the array has 17 places.
    for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return text;
}

// Empty for a null reply and for integers, nils and arrays. Copies by length, so bytes of value
// zero inside the text survive.
std::string textOf(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS ||
                     reply->type == REDIS_REPLY_ERROR)
               ? std::string(reply->str, reply->len)
               : std::string();
}

bool isError(const redisReply* reply) { return reply && reply->type == REDIS_REPLY_ERROR; }

// A script found this node's heartbeat gone and wrote nothing.
bool lostHeartbeat(const redisReply* reply) {
    // Redis puts words of its own around an error raised in a script, so the mark is looked for
    // anywhere in the text.
    return isError(reply) && std::string_view(reply->str, reply->len).find("NOHEARTBEAT") != std::string_view::npos;
}

// The i-th element of an array reply, as text.
std::string element(const redisReply* reply, std::size_t i) {
    if (!reply || reply->type != REDIS_REPLY_ARRAY || i >= reply->elements) return {};
    return textOf(reply->element[i]);
}

// -1 stands for a missing or non-integer element; the callers compare with 1, so a malformed reply
// reads as a no.
long long integerAt(const redisReply* reply, std::size_t i) {
    if (!reply || reply->type != REDIS_REPLY_ARRAY || i >= reply->elements) return -1;
    const redisReply* e = reply->element[i];
    return e->type == REDIS_REPLY_INTEGER ? e->integer : -1;
}

}  // namespace

// The heartbeat value is made once and kept through reconnections: the start script lets a node
// take its name again while the old heartbeat still holds this very value, and turns away another
// process under the same name.
RedisDirectory::RedisDirectory(DirectorySettings settings, engine::Log& log)
    : settings_(std::move(settings)), log_(log), lines_(log, "lines about the room directory", 1.0, 1),
      heartbeatValue_(freshInstance() + " " + settings_.advertise),
      link_(RedisLink::Options{settings_.redis, settings_.replyLimit}) {
    link_.onUp = [this] { linkUp(); };
    link_.onDown = [this](const std::string& why) { linkDown(why); };
}

RedisDirectory::~RedisDirectory() = default;

// Serves the link alone, blocking the caller, for start() and leave(). It does not call this
// class's own tick(), so no heartbeat or retry is sent from here.
template <class Done>
void RedisDirectory::runLinkUntil(Clock::time_point deadline, Done done) {
    while (!done() && Clock::now() < deadline) {
        epoll_event ready{};
        const auto due = std::min(deadline, link_.nextDueAt());
        // The cast drops fractions, so one is added: with 0.4 ms left the wait is 1 ms rather than
        // 0, which would spin. A moment already past clamps to 0, and 3 s clamps to 100 ms.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count() + 1;
        if (::epoll_wait(link_.fd(), &ready, 1, static_cast<int>(std::clamp<long long>(wait, 0, 100))) > 0) {
            link_.onReadable();
        }
        link_.tick(Clock::now());
    }
}

// A taken name ends the wait early, since waiting would not free it. A refusal by Redis does not:
// the state stays Loading until the limit, and downWhy_ then gives the reason.
void RedisDirectory::start(std::chrono::milliseconds limit) {
    runLinkUntil(Clock::now() + limit, [this] { return state_ == State::Ready || state_ == State::NameTaken; });
    if (state_ == State::NameTaken) {
        throw DirectoryStartError("a live node named \"" + settings_.node + "\" is already in the directory at " +
                                  settings_.redis.text());
    }
    if (state_ != State::Ready) {
        throw DirectoryStartError("cannot reach the directory at " + settings_.redis.text() + ": " + downWhy_);
    }
}

void RedisDirectory::leave(std::chrono::milliseconds limit) {
    // In any other state nothing is sent, and keys this node may still have in Redis go when their
    // time-to-live runs out.
    if (state_ != State::Ready) return;
    state_ = State::Loading;  // asks nothing more meanwhile
    downWhy_ = "this node is stopping";
    // Shared: an answer that comes too late finds the flag still there.
    const auto left = std::make_shared<bool>(false);
    const bool sent = run(Script::Leave, {settings_.node, heartbeatValue_}, [left](const redisReply*) { *left = true; });
    if (sent) runLinkUntil(Clock::now() + limit, [&left] { return *left; });
    log_.info(*left ? "room directory: this node left it" : "room directory: no answer to this node's leaving");
}

// ---- the link's life ----

void RedisDirectory::linkUp() {
    // Set before the scripts are sent, because their answers are dropped in any other state.
    state_ = State::Loading;
    loadScripts();
}

void RedisDirectory::linkDown(const std::string& why) {
    lines_.warning("room directory at " + settings_.redis.text() + " unavailable: " + why);
    state_ = State::Down;
    downWhy_ = why;
    // Callbacks return on a null reply without clearing this, so it is cleared here; otherwise
    // tick() would hold back every later exchange.
    exchanging_ = false;
}

// Tried again at the next beat when Redis refuses: a script it cannot run
// is not fixed by asking again at once.
void RedisDirectory::refused(const std::string& what, const redisReply* reply) {
    lines_.warning("room directory: Redis refused " + what + ": " + textOf(reply));
    downWhy_ = "Redis refused " + what;
    // Loading with no exchange under way makes tick() start again from the scripts once
    // nextBeatAt_ has passed.
    state_ = State::Loading;
    exchanging_ = false;
}

void RedisDirectory::loadScripts() {
    exchanging_ = true;
    for (const Script script : kScripts) {
        // The scripts are sent together without waiting. Redis answers in the order of asking, so
        // when the last answer arrives the ones before it have been handled, and the name can be
        // taken.
        const bool last = script == kScripts.back();
        link_.command({"SCRIPT", "LOAD", std::string(scriptSource(script))}, [this, script, last](const redisReply* r) {
            if (!r || state_ != State::Loading) return;
            if (isError(r)) return refused("a script", r);
            shas_[static_cast<std::size_t>(script)] = textOf(r);
            if (last) takeName();
        });
    }
}

// The "0" tells Redis that no keys are named: the scripts build their keys from the arguments.
// False means that the command was not sent, and the functions that ask questions then call their
// own callback.
bool RedisDirectory::run(Script script, std::vector<std::string> arguments, RedisLink::Reply done) {
    std::vector<std::string> words{"EVALSHA", shas_[static_cast<std::size_t>(script)], "0"};
    words.insert(words.end(), std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
    return link_.command(words, std::move(done));
}

void RedisDirectory::takeName() {
    exchanging_ = true;
    run(Script::Start, {settings_.node, heartbeatValue_, std::to_string(settings_.heartbeatTtl.count())},
        [this](const redisReply* r) {
            if (!r) return;
            exchanging_ = false;
            nextBeatAt_ = Clock::now() + settings_.heartbeatEvery;
            if (isError(r)) return refused("this node's start", r);
            if (r->type != REDIS_REPLY_INTEGER || r->integer != 1) {
                // The name is tried again at every beat while it is taken, so the error is logged
                // on entering this state and not at each try.
                if (state_ != State::NameTaken) {
                    log_.error("room directory: another live node is named " + net::loggable(settings_.node) +
                               "; this node stays out of the directory while it lives");
                }
                state_ = State::NameTaken;
                downWhy_ = "another live node has this node's name";
                return;
            }
            // Must come before flush() below, which does nothing in any other state.
            state_ = State::Ready;
            if (!joinedOnce_) {
                joinedOnce_ = true;
                log_.info("room directory at " + settings_.redis.text() + ": this node is " +
                          net::loggable(settings_.node) + " at " + settings_.advertise);
            } else {
                log_.info("room directory back: writing " + std::to_string(users_.size()) + " users and " +
                          std::to_string(rooms_.size()) + " rooms again");
            }
            rewriteEverything();
            flush();
        });
}

void RedisDirectory::rewriteEverything() {
    // The start script removed whatever this node had written before.
    dirtyUsers_.clear();
    // The lists and the dirty flags are cleared together: a flag left set would keep its record
    // from being queued, and a list left full would hold it twice.
    dirtyRooms_.clear();
    for (auto& [field, user] : users_) {
        user.written.reset();
        user.dirty = false;
        markUser(field, user);
    }
    for (auto& [field, room] : rooms_) {
        // With both marks false, each room that exists is queued again. Its order is kept, so it
        // returns to the same place among the open rooms.
        room.writtenExists = room.writtenIndexed = false;
        room.dirty = false;
        markRoom(field, room);
    }
}

// Takes the name again and writes everything again, at once.
void RedisDirectory::rejoin() {
    // Several answers on their way may report the same lost heartbeat; the first moves the state
    // on and the others stop here.
    if (state_ != State::Ready) return;
    state_ = State::Loading;
    nextBeatAt_ = Clock::now();
}

void RedisDirectory::tick(Clock::time_point now) {
    link_.tick(now);
    // One exchange at a time: a beat that is still unanswered holds back the next, even when its
    // time has come.
    if (now < nextBeatAt_ || exchanging_ || !link_.isUp()) return;
    switch (state_) {
        case State::Ready: beat(); break;
        case State::NameTaken: takeName(); break;
        case State::Loading: loadScripts(); break;
        case State::Down: break;
    }
}

RedisDirectory::Clock::time_point RedisDirectory::nextDueAt() const {
    const auto linkDue = link_.nextDueAt();
    // While down or waiting for an answer, nextBeatAt_ may already be past; returning it would
    // wake the caller again and again with nothing to do.
    if (state_ == State::Down || exchanging_) return linkDue;
    return std::min(linkDue, nextBeatAt_);
}

void RedisDirectory::beat() {
    exchanging_ = true;
    // Counted from the sending, so a slow answer does not stretch the interval between heartbeats.
    nextBeatAt_ = Clock::now() + settings_.heartbeatEvery;
    run(Script::Beat, {settings_.node, heartbeatValue_, std::to_string(settings_.heartbeatTtl.count())},
        [this](const redisReply* r) {
            if (!r) return;
            exchanging_ = false;
            if (isError(r)) return refused("the heartbeat", r);
            if (integerAt(r, 0) != 1) {
                // The heartbeat ran out (this loop or Redis stood still for
                // longer than its life): take the name again, write it all.
                lines_.warning("room directory: this node's heartbeat was gone; joining again");
                rejoin();
                return;
            }
            // Rooms claimed for clients who never came: open them again.
            for (std::size_t i = 1; i < r->elements; ++i) {
                // Elements after the first are fields of rooms_, tag and name joined. A room that
                // has closed since has no record and is passed over.
                const auto found = rooms_.find(element(r, i));
                if (found == rooms_.end()) continue;
                // The claim had taken the room out of the open index. Saying so lets markRoom()
                // queue it if it still takes random joins; a room that no longer does stays out.
                // The next flush() writes it.
                found->second.writtenIndexed = false;
                markRoom(found->first, found->second);
            }
        });
}

// ---- questions ----

std::optional<std::string> RedisDirectory::notReady() const {
    if (state_ == State::Ready && link_.isUp()) return std::nullopt;
    return downWhy_;
}

void RedisDirectory::claimRandomRoom(const std::string& versionTag, const std::string& sessionKey, Answer done) {
    // The callback can run before this function returns, here and where sending fails, so a caller
    // must be ready for its answer during the call.
    if (const auto why = notReady()) return done(DirectoryAnswer{Kind::Unavailable, "", "", *why});
    const std::string tag = lengthPrefixed(versionTag);
    const bool sent = run(Script::Claim, {settings_.node, tag, sessionKey, std::to_string(settings_.claimLife.count())},
                          [this, tag, done](const redisReply* r) {
        if (!r || isError(r)) {
            if (lostHeartbeat(r)) rejoin();
            return done(DirectoryAnswer{Kind::Unavailable, "", "", r ? textOf(r) : "no answer from the directory"});
        }
        const std::string kind = element(r, 0);
        if (kind == "here") {
            // The claim took it out of the index: written so.
            if (auto found = rooms_.find(tag + element(r, 1)); found != rooms_.end()) {
                // A room that still has seats is thus queued to go back into the index. If it is
                // published as closed to random joins before the flush, wanted and written agree
                // again and no index change is sent.
                found->second.writtenIndexed = false;
                markRoom(found->first, found->second);
            }
            return done(DirectoryAnswer{Kind::Here, element(r, 1), "", ""});
        }
        // The script gives the address before the room, the answer takes the room first, hence the
        // crossed indexes.
        if (kind == "there") return done(DirectoryAnswer{Kind::Elsewhere, element(r, 2), element(r, 1), ""});
        done(DirectoryAnswer{Kind::None, "", "", ""});
    });
    if (!sent) done(DirectoryAnswer{Kind::Unavailable, "", "", downWhy_});
}

void RedisDirectory::locateRoom(const std::string& versionTag, const std::string& name, Answer done) {
    if (const auto why = notReady()) return done(DirectoryAnswer{Kind::Unavailable, "", "", *why});
    // The script does not require this node's own heartbeat, so there is no lost heartbeat to look
    // for here, unlike in a claim or a registration.
    const bool sent = run(Script::Locate, {settings_.node, lengthPrefixed(versionTag) + name}, [done](const redisReply* r) {
        if (!r || isError(r)) return done(DirectoryAnswer{Kind::Unavailable, "", "", r ? textOf(r) : "no answer"});
        if (element(r, 0) == "there") return done(DirectoryAnswer{Kind::Elsewhere, "", element(r, 1), ""});
        done(DirectoryAnswer{Kind::None, "", "", ""});
    });
    if (!sent) done(DirectoryAnswer{Kind::Unavailable, "", "", downWhy_});
}

void RedisDirectory::registerRoom(const std::string& versionTag, const std::string& name, bool takesRandomJoins,
                                  Answer done) {
    if (const auto why = notReady()) return done(DirectoryAnswer{Kind::Unavailable, "", "", *why});
    const std::string tag = lengthPrefixed(versionTag);
    const bool sent = run(Script::Register, {settings_.node, tag, name, takesRandomJoins ? "1" : "0"},
                          [this, tag, name, takesRandomJoins, done](const redisReply* r) {
        if (!r || isError(r)) {
            if (lostHeartbeat(r)) rejoin();
            return done(DirectoryAnswer{Kind::Unavailable, "", "", r ? textOf(r) : "no answer from the directory"});
        }
        if (element(r, 0) == "there") return done(DirectoryAnswer{Kind::Elsewhere, "", element(r, 1), ""});
        RoomRecord& room = rooms_[tag + name];
        // Drops whatever an earlier room of the same name left in the record, its order above all.
        room = RoomRecord{};
        room.order = element(r, 1);
        // Must match the member built by the script byte for byte, or a later removal would miss
        // it. With tag "9:1Classica", a clock of 1700000000 s and 42 µs and name "r1", it is
        // "9:1Classica1700000000000042r1".
        room.openMember = tag + room.order + name;
        // The script has already added the member if asked to, so wanted and written start out
        // equal and no index change is due.
        room.indexed = room.writtenIndexed = takesRandomJoins;
        done(DirectoryAnswer{Kind::Here, name, "", ""});
    });
    if (!sent) done(DirectoryAnswer{Kind::Unavailable, "", "", downWhy_});
}

void RedisDirectory::findFriends(const std::string& versionTag, const std::vector<std::string>& userKeys,
                                 FriendsAnswer done) {
    if (const auto why = notReady()) return done(std::nullopt, *why);
    std::vector<std::string> arguments{settings_.node, lengthPrefixed(versionTag)};
    arguments.insert(arguments.end(), userKeys.begin(), userKeys.end());
    const std::size_t asked = userKeys.size();
    const bool sent = run(Script::Friends, std::move(arguments), [done, asked](const redisReply* r) {
        // Two elements come back for each user: for three users six are expected, and the second
        // user's are at 2 and 3. Any other count fails the whole question rather than pairing
        // users with the wrong answers.
        if (!r || isError(r) || r->type != REDIS_REPLY_ARRAY || r->elements != 2 * asked) {
            return done(std::nullopt, r ? textOf(r) : "no answer from the directory");
        }
        std::vector<net::DirectoryFriend> friends(asked);
        for (std::size_t i = 0; i < asked; ++i) friends[i] = {integerAt(r, 2 * i) == 1, element(r, 2 * i + 1)};
        done(std::move(friends), "");
    });
    if (!sent) done(std::nullopt, downWhy_);
}

std::string RedisDirectory::freshRoomName(std::uint64_t number) const {
    // The node's name at the end keeps nodes apart that count alike: number 7 gives "room-7-a" on
    // node a and "room-7-b" on node b.
    return "room-" + std::to_string(number) + "-" + settings_.node;
}

// ---- what this node holds ----

void RedisDirectory::markUser(const std::string& field, UserRecord& user) {
    // Queues a record at most once between flushes, however often it changes; the flush writes the
    // state it finds then, and skips those in between.
    if (user.dirty || user.wanted == user.written) return;
    user.dirty = true;
    dirtyUsers_.push_back(field);
}

void RedisDirectory::markRoom(const std::string& field, RoomRecord& room) {
    // A room counts as indexed only while it exists, so a closed room that was in the index
    // differs on both counts and has both entries removed.
    const bool clean = room.exists == room.writtenExists && (room.indexed && room.exists) == room.writtenIndexed;
    if (room.dirty || clean) return;
    room.dirty = true;
    dirtyRooms_.push_back(field);
}

void RedisDirectory::publishUser(const std::string& versionTag, const std::string& userKey,
                                 const std::optional<net::PublishedUser>& user) {
    const std::string field = lengthPrefixed(versionTag) + userKey;
    UserRecord& record = users_[field];
    record.wanted = user;
    markUser(field, record);
    // Someone who left without ever being written needs no change in Redis. A dirty record stays,
    // since the flush still has to send its removal.
    if (!record.dirty && !record.wanted && !record.written) users_.erase(field);
}

void RedisDirectory::publishRoom(const std::string& versionTag, const std::string& name,
                                 std::optional<bool> takesRandomJoins) {
    // Only registered rooms have a record: every room made with a directory is.
    const auto found = rooms_.find(lengthPrefixed(versionTag) + name);
    if (found == rooms_.end()) return;
    RoomRecord& room = found->second;
    // No value means that the room is gone; true and false mean that it exists and does or does
    // not take random joins.
    room.exists = takesRandomJoins.has_value();
    room.indexed = takesRandomJoins.value_or(false);
    markRoom(found->first, room);
    if (!room.dirty && !room.exists && !room.writtenExists) rooms_.erase(found);
}

void RedisDirectory::flush() {
    // Outside Ready the changes stay in the records, and the rewrite on joining again covers them.
    if (state_ != State::Ready || (dirtyUsers_.empty() && dirtyRooms_.empty())) return;
    std::vector<std::string> changes{settings_.node};
    std::size_t count = 0;
    const auto send = [&] {
        // With no record counted, the list holds just the node's name, which the script needs
        // first.
        if (count == 0) return;
        // A failure takes the link down; the rewrite after it covers these.
        run(Script::Sync, std::move(changes), [this](const redisReply* r) {
            if (isError(r)) {
                lines_.warning("room directory: a write was refused: " + textOf(r));
                if (lostHeartbeat(r)) rejoin();
            }
        });
        // The list was moved into the command, so the next slice starts afresh with the node's
        // name. With 4,500 dirty users the slices are 2,000, 2,000 and 500.
        changes = {settings_.node};
        count = 0;
    };
    for (const std::string& field : dirtyUsers_) {
        const auto found = users_.find(field);
        if (found == users_.end()) continue;
        UserRecord& user = found->second;
        user.dirty = false;
        if (user.wanted) {
            changes.insert(changes.end(),
                           {"S", field, lengthPrefixed(user.wanted->nickname) + user.wanted->roomName});
        } else {
            changes.insert(changes.end(), {"s", field});
        }
        // Counted as written on sending, not on the answer, so that a change published in between
        // is compared with what Redis is about to hold.
        user.written = user.wanted;
        if (!user.wanted) users_.erase(found);
        if (++count == kChangesPerWrite) send();
    }
    for (const std::string& field : dirtyRooms_) {
        const auto found = rooms_.find(field);
        if (found == rooms_.end()) continue;
        RoomRecord& room = found->second;
        room.dirty = false;
        const bool indexed = room.exists && room.indexed;
        // Only differences are sent: a full room that opens again sends just "O", while an indexed
        // room that closes sends "o" and then "r". One room's changes stay in one script, so other
        // nodes never see half of them.
        if (room.writtenIndexed && !indexed) changes.insert(changes.end(), {"o", room.openMember});
        if (room.exists && !room.writtenExists) changes.insert(changes.end(), {"R", field, room.order});
        if (!room.exists && room.writtenExists) changes.insert(changes.end(), {"r", field});
        if (!room.writtenIndexed && indexed) changes.insert(changes.end(), {"O", room.openMember});
        room.writtenExists = room.exists;
        room.writtenIndexed = indexed;
        // Comes after the last use of room, which refers into the erased record.
        if (!room.exists) rooms_.erase(found);
        if (++count == kChangesPerWrite) send();
    }
    dirtyUsers_.clear();
    dirtyRooms_.clear();
    // Sends the last, partly filled slice; does nothing if the count came out even.
    send();
}

}  // namespace scopa::server
