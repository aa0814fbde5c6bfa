#pragma once

#include <glm/vec4.hpp>

namespace engine {

// Red, green, blue and alpha, each from 0 to 1, as the scene's pictures and
// texts are tinted.
using Color = glm::vec4;

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace engine
