#include "directory_scripts.h"

#include <string>

namespace scopa::server {
namespace {

// Shared by every script. liveNodes strikes from the registry each node whose
// heartbeat is gone, so that nobody is sent to a dead node.
constexpr std::string_view kPrelude = R"lua(
local function hb(n) return 'scopa:node:' .. n end
local function nowMs()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function liveNodes()
  local out = {}
  for _, n in ipairs(redis.call('ZRANGE', 'scopa:nodes', 0, -1)) do
    local v = redis.call('GET', hb(n))
    if v then
      out[#out + 1] = {n, string.sub(v, string.find(v, ' ', 1, true) + 1)}
    else
      redis.call('ZREM', 'scopa:nodes', n)
    end
  end
  return out
end
local function keepWith(n, key)
  local ttl = redis.call('PTTL', hb(n))
  if ttl > 0 then redis.call('PEXPIRE', key, ttl) else redis.call('DEL', key) end
end
local function mustBeAlive(n)
  if redis.call('EXISTS', hb(n)) == 0 then error('NOHEARTBEAT') end
end
local suffixes = {':sessions', ':rooms', ':open', ':claims'}
)lua";

// ARGV: node, heartbeat value, ttl ms. 0 when another instance holds the
// name; otherwise the node's old keys are gone and its heartbeat is set.
constexpr std::string_view kStart = R"lua(
local n, value, ttl = ARGV[1], ARGV[2], tonumber(ARGV[3])
local current = redis.call('GET', hb(n))
if current and current ~= value then return 0 end
for _, s in ipairs(suffixes) do redis.call('DEL', hb(n) .. s) end
redis.call('SET', hb(n), value, 'PX', ttl)
redis.call('ZADD', 'scopa:nodes', nowMs() + ttl, n)
return 1
)lua";

// ARGV: node, heartbeat value, ttl ms. {0} when the heartbeat is gone or
// another's: the node must start again. Otherwise {1, TAG ROOM...}: the rooms
// whose claims ran out with nobody coming for them.
constexpr std::string_view kBeat = R"lua(
local n, value, ttl = ARGV[1], ARGV[2], tonumber(ARGV[3])
if redis.call('GET', hb(n)) ~= value then return {0} end
redis.call('SET', hb(n), value, 'PX', ttl)
for _, s in ipairs(suffixes) do redis.call('PEXPIRE', hb(n) .. s, ttl) end
local now = nowMs()
redis.call('ZADD', 'scopa:nodes', now + ttl, n)
liveNodes()
local out = {1}
local claims = redis.call('HGETALL', hb(n) .. ':claims')
for i = 1, #claims, 2 do
  local v = claims[i + 1]
  local space = string.find(v, ' ', 1, true)
  if tonumber(string.sub(v, 1, space - 1)) <= now then
    redis.call('HDEL', hb(n) .. ':claims', claims[i])
    out[#out + 1] = string.sub(v, space + 1)
  end
end
return out
)lua";

// ARGV: node, TAG, session key, claim life ms. {'none'}, {'here', ROOM} or
// {'there', ADDRESS, ROOM}: the oldest open room of the tag on any live node,
// taken out of the index; one on another node is claimed there for the session.
constexpr std::string_view kClaim = R"lua(
local me, tag, key, life = ARGV[1], ARGV[2], ARGV[3], tonumber(ARGV[4])
mustBeAlive(me)
local mine = hb(me) .. ':claims'
local held = redis.call('HGET', mine, key)
if held then
  redis.call('HDEL', mine, key)
  local room = string.sub(held, string.find(held, ' ', 1, true) + 1)
  if string.sub(room, 1, #tag) == tag then return {'here', string.sub(room, #tag + 1)} end
end
local best, bestNode, bestAddress
for _, node in ipairs(liveNodes()) do
  local first = redis.call('ZRANGEBYLEX', hb(node[1]) .. ':open', '[' .. tag, '(' .. tag .. '\255', 'LIMIT', 0, 1)[1]
  if first and (not best or string.sub(first, #tag + 1, #tag + 16) < string.sub(best, #tag + 1, #tag + 16)) then
    best, bestNode, bestAddress = first, node[1], node[2]
  end
end
if not best then return {'none'} end
redis.call('ZREM', hb(bestNode) .. ':open', best)
local room = string.sub(best, #tag + 17)
if bestNode == me then return {'here', room} end
local claims = hb(bestNode) .. ':claims'
redis.call('HSET', claims, key, tostring(nowMs() + life) .. ' ' .. tag .. room)
keepWith(bestNode, claims)
return {'there', bestAddress, room}
)lua";

// ARGV: node, TAG ROOM. {'there', ADDRESS} for a room of another live node,
// else {'none'}.
constexpr std::string_view kLocate = R"lua(
for _, node in ipairs(liveNodes()) do
  if node[1] ~= ARGV[1] and redis.call('HEXISTS', hb(node[1]) .. ':rooms', ARGV[2]) == 1 then
    return {'there', node[2]}
  end
end
return {'none'}
)lua";

// ARGV: node, TAG, ROOM, 1 to offer it to random joins at once. {'there',
// ADDRESS} when another live node holds the name; else the name is this
// node's: {'here', ORDER}.
constexpr std::string_view kRegister = R"lua(
local me, tag, name, open = ARGV[1], ARGV[2], ARGV[3], ARGV[4]
local field = tag .. name
mustBeAlive(me)
for _, node in ipairs(liveNodes()) do
  if node[1] ~= me and redis.call('HEXISTS', hb(node[1]) .. ':rooms', field) == 1 then return {'there', node[2]} end
end
local t = redis.call('TIME')
local order = string.format('%010d%06d', tonumber(t[1]), tonumber(t[2]))
redis.call('HSET', hb(me) .. ':rooms', field, order)
keepWith(me, hb(me) .. ':rooms')
if open == '1' then
  redis.call('ZADD', hb(me) .. ':open', 0, tag .. order .. name)
  keepWith(me, hb(me) .. ':open')
end
return {'here', order}
)lua";

// ARGV: node, TAG, USERID... For each user, in order, on the other live
// nodes: 1 or 0 for online, then the room of a session of it that is in one.
constexpr std::string_view kFriends = R"lua(
local me, tag = ARGV[1], ARGV[2]
local nodes = liveNodes()
local out = {}
for i = 3, #ARGV do
  local online, room = 0, ''
  for _, node in ipairs(nodes) do
    if node[1] ~= me then
      local v = redis.call('HGET', hb(node[1]) .. ':sessions', tag .. ARGV[i])
      if v then
        online = 1
        local colon = string.find(v, ':', 1, true)
        local r = string.sub(v, colon + 1 + tonumber(string.sub(v, 1, colon - 1)))
        if r ~= '' then room = r break end
      end
    end
  end
  out[#out + 1] = online
  out[#out + 1] = room
end
return out
)lua";

// ARGV: node, then changes: S FIELD VALUE (a session), s FIELD (one gone),
// R FIELD ORDER (a room's name, written again), r FIELD (a room gone),
// O MEMBER (a room open to random joins), o MEMBER (no longer).
constexpr std::string_view kSync = R"lua(
local me = ARGV[1]
mustBeAlive(me)
local base = hb(me)
local i = 2
while i <= #ARGV do
  local op = ARGV[i]
  if op == 'S' then redis.call('HSET', base .. ':sessions', ARGV[i + 1], ARGV[i + 2]) i = i + 3
  elseif op == 's' then redis.call('HDEL', base .. ':sessions', ARGV[i + 1]) i = i + 2
  elseif op == 'R' then redis.call('HSET', base .. ':rooms', ARGV[i + 1], ARGV[i + 2]) i = i + 3
  elseif op == 'r' then redis.call('HDEL', base .. ':rooms', ARGV[i + 1]) i = i + 2
  elseif op == 'O' then redis.call('ZADD', base .. ':open', 0, ARGV[i + 1]) i = i + 2
  elseif op == 'o' then redis.call('ZREM', base .. ':open', ARGV[i + 1]) i = i + 2
  else error('unknown change ' .. op) end
end
for _, s in ipairs({':sessions', ':rooms', ':open'}) do keepWith(me, base .. s) end
return 1
)lua";

// ARGV: node, heartbeat value. A node that stops takes its keys with it at
// once, if its heartbeat is still its own.
constexpr std::string_view kLeave = R"lua(
local n, value = ARGV[1], ARGV[2]
if redis.call('GET', hb(n)) ~= value then return 0 end
for _, s in ipairs(suffixes) do redis.call('DEL', hb(n) .. s) end
redis.call('DEL', hb(n))
redis.call('ZREM', 'scopa:nodes', n)
return 1
)lua";

std::string withPrelude(std::string_view body) { return std::string(kPrelude) + std::string(body); }

}  // namespace

std::string_view scriptSource(Script script) {
    static const std::string sources[] = {withPrelude(kStart),    withPrelude(kBeat),    withPrelude(kClaim),
                                          withPrelude(kLocate),   withPrelude(kRegister), withPrelude(kFriends),
                                          withPrelude(kSync),     withPrelude(kLeave)};
    static_assert(std::size(sources) == static_cast<std::size_t>(Script::Count));
    return sources[static_cast<std::size_t>(script)];
}

}  // namespace scopa::server
