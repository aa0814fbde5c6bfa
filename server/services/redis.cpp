#include "redis.h"

#include <hiredis.h>

#include <charconv>

namespace scopa::services::redis {
namespace {

// Splits the time into whole seconds and leftover microseconds: 2500 ms gives 2 s and 500000 us.
timeval asTimeval(std::chrono::milliseconds timeout) {
    return {static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
}

// Accepts the text only if the number fills it entirely, so "6379x", an empty text and a value
// that overflows int all give nullopt, as does one outside least to most.
std::optional<int> wholeNumber(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
    return value;
}

// Error replies that mean the server cannot take the command now, rather
// than that the command was wrong.
bool meansUnavailable(std::string_view error) {
    return error.starts_with("LOADING") || error.starts_with("BUSY") || error.starts_with("MASTERDOWN") ||
           error.starts_with("TRYAGAIN") || error.starts_with("READONLY") || error.starts_with("CLUSTERDOWN");
}

}  // namespace

ParsedUrl parseUrl(std::string_view url) {
    constexpr std::string_view kScheme = "redis://";
    ParsedUrl parsed;
    if (!url.starts_with(kScheme)) {
        parsed.problem = "expected redis://HOST[:PORT][/DB]";
        return parsed;
    }
    std::string_view rest = url.substr(kScheme.size());
    if (rest.find('@') != std::string_view::npos) {
        parsed.problem = "a password in the address would show in the process list; put it in --leaderboards-password-file";
        return parsed;
    }
    Address address;
    // The database must be cut off before the port is read, or the port's digits would still carry
    // "/2" and be refused. A slash with nothing after it is refused too.
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        const auto database = wholeNumber(rest.substr(slash + 1), 0, 65535);
        if (!database) {
            parsed.problem = "the database after / must be a number";
            return parsed;
        }
        address.database = *database;
        rest = rest.substr(0, slash);
    }
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(']') == std::string_view::npos) {
        const auto port = wholeNumber(rest.substr(colon + 1), 1, 65535);
        if (!port) {
            parsed.problem = "the port must be from 1 to 65535";
            return parsed;
        }
        address.port = *port;
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) {
        parsed.problem = "no host";
        return parsed;
    }
    address.host = std::string(rest);
    parsed.address = std::move(address);
    return parsed;
}

bool Value::isNil() const { return reply_->type == REDIS_REPLY_NIL; }
bool Value::isError() const { return reply_->type == REDIS_REPLY_ERROR; }
bool Value::isArray() const { return reply_->type == REDIS_REPLY_ARRAY; }

// A nil or array reply has empty text here, so it ends in StoreError rather than passing for 0.
std::int64_t Value::integer() const {
    if (reply_->type == REDIS_REPLY_INTEGER) return reply_->integer;
    const std::string_view digits = text();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) throw StoreError("Redis gave '" + std::string(digits) + "' for a number");
    return value;
}

// The view points into the reply and uses its stated length, so binary strings with zero bytes
// come through whole. Other reply types give an empty view.
std::string_view Value::text() const {
    if (reply_->type != REDIS_REPLY_STRING && reply_->type != REDIS_REPLY_STATUS && reply_->type != REDIS_REPLY_ERROR) return {};
    return {reply_->str, reply_->len};
}

std::size_t Value::size() const { return reply_->type == REDIS_REPLY_ARRAY ? reply_->elements : 0; }

// Since size() is 0 for anything but an array, indexing a nil or a plain string throws instead of
// reading a null element list.
Value Value::operator[](std::size_t index) const {
    if (index >= size()) throw StoreError("Redis gave a shorter answer than expected");
    return Value(reply_->element[index]);
}

Reply::~Reply() {
    // A moved-from Reply holds null. Freeing the outer reply frees its nested elements as well.
    if (reply_ != nullptr) freeReplyObject(reply_);
}

Connection::Connection(const Address& address, const std::optional<std::string>& password, std::chrono::milliseconds timeout)
    : where_("Redis at " + address.text()) {
    context_ = redisConnectWithTimeout(address.host.c_str(), address.port, asTimeval(timeout));
    if (context_ == nullptr || context_->err != 0) {
        const std::string reason = context_ != nullptr ? context_->errstr : "out of memory";
        // hiredis can hand back a context that carries an error; it still has to be freed, after
        // its message has been copied.
        if (context_ != nullptr) redisFree(context_);
        throw StoreUnavailable("cannot connect to " + where_ + ": " + reason);
    }
    // The connect time-out covers only connecting; this one bounds the reads and writes of later
    // commands.
    redisSetTimeout(context_, asTimeval(timeout));
    try {
        // AUTH comes before SELECT, because a server that asks for a password refuses other
        // commands until then.
        if (password) command({"AUTH", *password});
        if (address.database != 0) command({"SELECT", std::to_string(address.database)});
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the context is
        // released here.
        redisFree(context_);
        throw;
    }
}

Connection::~Connection() {
    if (context_ != nullptr) redisFree(context_);
}

// With errorIsReply set, an error reply is handed back for the caller to inspect, except one that
// means the server is unavailable, which throws either way.
Reply Connection::send(const std::vector<std::string_view>& arguments, bool errorIsReply) {
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    // Lengths travel beside the pointers because arguments may hold zero bytes and string_views
    // need not end in one.
    for (const std::string_view argument : arguments) {
        pointers.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    auto* raw = static_cast<redisReply*>(redisCommandArgv(context_, static_cast<int>(arguments.size()), pointers.data(), lengths.data()));
    if (raw == nullptr) {
        // After a null reply hiredis cannot use the context again, so the connection is marked as
        // not reusable.
        usable_ = false;
        throw StoreUnavailable(where_ + " went away: " + std::string(context_->errstr));
    }
    // Ownership is taken before the error checks, so that the throws below still free the reply.
    Reply reply(raw);
    if (reply.value().isError()) {
        const std::string_view error = reply.value().text();
        if (meansUnavailable(error)) throw StoreUnavailable(where_ + " cannot take commands now: " + std::string(error));
        if (!errorIsReply) throw StoreError(where_ + " refused " + std::string(arguments.front()) + ": " + std::string(error));
    }
    return reply;
}

Reply Connection::command(const std::vector<std::string_view>& arguments) { return send(arguments, false); }

std::string Connection::load(const Script& script) {
    const Reply loaded = command({"SCRIPT", "LOAD", script.source_});
    std::string sha(loaded.value().text());
    // The lock guards only the stored SHA-1, not the round trip. Two connections may load the same
    // script at once; both get the same hash.
    std::lock_guard lock(script.mutex_);
    script.sha_ = sha;
    return sha;
}

Reply Connection::run(const Script& script, const std::vector<std::string>& arguments) {
    std::string sha;
    {
        std::lock_guard lock(script.mutex_);
        sha = script.sha_;
    }
    if (sha.empty()) sha = load(script);
    // "0" is the count of keys: the scripts receive everything, key names included, through ARGV.
    std::vector<std::string_view> words{"EVALSHA", sha, "0"};
    for (const std::string& argument : arguments) words.emplace_back(argument);
    Reply reply = send(words, true);
    // NOSCRIPT means nothing was executed, so sending the call again cannot apply it twice. It is
    // retried once; a second NOSCRIPT becomes a StoreError below.
    if (reply.value().isError() && reply.value().text().starts_with("NOSCRIPT")) {
        // A server restarted since the script was loaded.
        sha = load(script);
        // The old view pointed into the string that was just replaced, so it must be set anew.
        words[1] = sha;
        reply = send(words, true);
    }
    if (reply.value().isError()) throw StoreError(where_ + " refused a script: " + std::string(reply.value().text()));
    return reply;
}

// The connection factory reads address_ and password_ through this, so both members must stay
// declared before connections_. The label uses address_ because the parameter has already been
// moved from.
Pool::Pool(Address address, std::optional<std::string> password, std::size_t size, std::chrono::milliseconds timeout)
    : address_(std::move(address)),
      password_(std::move(password)),
      connections_([this, timeout] { return std::make_unique<Connection>(address_, password_, timeout); }, size, timeout,
                   "Redis at " + address_.text()) {}

}  // namespace scopa::services::redis
