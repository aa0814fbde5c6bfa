#pragma once

#include <string>

namespace scopa::table_backgrounds {

// The table backgrounds among the packaged assets: for each, a backdrop
// picture for the screen behind the table and a felt for the table itself,
// one entry of each of the background lists.
inline constexpr int kSfondi = 4;
inline constexpr const char* kCartella = "Sfondi";

// File names within the folder; empty outside 0 to kSfondi - 1.
std::string sfondo(int indice);
std::string tappeto(int indice);

}  // namespace scopa::table_backgrounds
