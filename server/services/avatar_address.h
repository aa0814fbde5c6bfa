#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store.h"

namespace scopa::services {

// The picture types of the identity service's picture addresses
// (?type=small, normal, large, square); none for another word.
std::optional<AvatarPicture> pictureTypeNamed(std::string_view type);
std::string_view pictureTypeName(AvatarPicture picture);

// The identity service's public address of a user's picture under the
// services' public base address: BASE/social/USER_ID/picture?type=TYPE.
// Appended to `out`; nothing for AvatarPicture::None.
void appendPublicPictureAddress(std::string& out, std::string_view base, std::uint64_t userId, AvatarPicture picture);

// The picture `url` names when it is exactly that user's public picture
// address under `base` (scheme and host in any case; the type may be left
// out, which means normal), or none for any other address.
std::optional<AvatarPicture> publicPictureIn(std::string_view url, std::string_view base, std::uint64_t userId);

}  // namespace scopa::services
