#pragma once

#include <array>
#include <string_view>

namespace scopa::server {

// The directory's keys, all under "scopa:" and all of one node under
// "scopa:node:NAME", so that a node's keys die with its heartbeat:
//
//   scopa:nodes                  sorted set: node names, by when their heartbeat runs out (ms)
//   scopa:node:NAME              the heartbeat: "INSTANCE ADDRESS", with a time-to-live
//   scopa:node:NAME:sessions     hash: TAG USERID -> NICKNAME ROOM (the friend look-up)
//   scopa:node:NAME:rooms        hash: TAG ROOM -> ORDER (rooms by name)
//   scopa:node:NAME:open         sorted set, by name: TAG ORDER ROOM (open random rooms)
//   scopa:node:NAME:claims       hash: SESSIONKEY -> EXPIRY TAG ROOM (random rooms claimed
//                                for a session that another node sent here)
//
// TAG is the version tag with its length in front ("9:1Classica"), so that no
// name can pass for another; NICKNAME likewise; ORDER is 16 digits of the
// directory's clock at the room's making, in microseconds, so that the
// oldest room of a tag sorts first. Every key but the first two lives exactly
// as long as its node's heartbeat: each script that writes one gives it the
// heartbeat's remaining time.
//
// Each operation is one Lua script, which Redis runs alone: a claim is
// atomic, and two nodes never take one free seat or one name.
enum class Script { Start, Beat, Claim, Locate, Register, Friends, Sync, Leave, Count };

std::string_view scriptSource(Script script);

inline constexpr std::array kScripts = {Script::Start,    Script::Beat,    Script::Claim, Script::Locate,
                                        Script::Register, Script::Friends, Script::Sync,  Script::Leave};

}  // namespace scopa::server
