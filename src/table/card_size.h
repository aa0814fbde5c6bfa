#pragma once

namespace scopa {

// A card object's size in world units, lying flat on the table: its width
// along x, its height along z. Its pictures are drawn to fill it at the
// engine's pixels per unit, so the card art is made at this size too.
inline constexpr float kLarghezzaCarta = 2.0f;
inline constexpr float kAltezzaCarta = 3.0f;
inline constexpr float kSpessoreCarta = 0.02f;

}  // namespace scopa
