#pragma once

#include <array>

namespace engine {
class Device;
}

namespace scopa {

// Which decks may be chosen, by deck index: the four built-in decks always,
// a downloadable one once its 41 files are on disk. Made by the first
// download button that starts (or whatever asks first), with entries 0 to 3
// set, and kept for the whole run, per device; never stored, since every
// button rebuilds its own entry from the disk when it starts. Entries 12 to
// 19 are never set.
inline constexpr int kVociListaAbilitati = 20;
using Abilitati = std::array<bool, kVociListaAbilitati>;

Abilitati& ListaAbilitati(engine::Device& device);
// Whether `mazzo` may be chosen; false for any index outside the list.
bool MazzoAbilitato(engine::Device& device, int mazzo);

}  // namespace scopa
