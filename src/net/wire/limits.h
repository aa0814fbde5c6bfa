#pragma once

#include <cstddef>
#include <cstdint>

// Every size a frame may carry. The decoder refuses anything larger before it
// allocates, so a peer can never make the other side reserve memory on its
// word; the encoder refuses the same sizes, so nothing this side sends can be
// refused by the other. The frame limit is above the largest frame the other
// limits allow, which keeps it a first, cheap gate rather than a rule of its own.
namespace net::wire {

inline constexpr std::uint8_t kProtocolVersion = 3;

// The length prefix counts the version, type and payload bytes after it.
inline constexpr std::size_t kLengthPrefixBytes = 4;
inline constexpr std::size_t kHeaderBytes = 2;  // version, type
inline constexpr std::size_t kMaxFrameBytes = 32 * 1024;

// Version tags, user ids, nicknames, room, scene, template and call names.
inline constexpr std::size_t kMaxNameBytes = 64;
// The service's failure messages, which may quote a room name.
inline constexpr std::size_t kMaxTextBytes = 512;
// Integers in one array argument (the longest in the game is the 30-card deck).
inline constexpr std::size_t kMaxArrayLength = 64;
inline constexpr std::size_t kMaxArguments = 16;
// Players of a room, user ids asked for, friends answered.
inline constexpr std::size_t kMaxListLength = 100;

}  // namespace net::wire
