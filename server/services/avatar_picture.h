#pragma once

#include <cstdint>
#include <string>

#include "store.h"

namespace scopa::services {

// The side in pixels of a profile picture of the given type: small and
// square 50, normal 100, large 200.
int avatarSide(AvatarPicture picture);

// A PNG picture made from the user id alone: a mirrored five-by-five pattern
// in one colour on a pale ground, the same for the same id every time, so
// that a player is recognisable in a list without uploading anything.
std::string avatarPng(std::uint64_t userId, int side);

}  // namespace scopa::services
