#pragma once

#include <filesystem>
#include <string>

namespace scopa {

// The twelve card-art decks and the names of their files on disk. Every
// deck folder holds 41 PNG files: one face per card, named prefix + stem +
// ".png", and the back, prefix + "back.png". Decks 0 to 3 are built in and
// lie among the packaged assets; 4 to 11 are downloaded into the
// persistent data folder.
namespace deck_files {

inline constexpr int kMazzi = 12;
inline constexpr int kMazziIncorporati = 4;
// Face files per deck, file index 0 to 39 (CardId - 1).
inline constexpr int kFacce = 40;
// The faces and the back.
inline constexpr int kFileDelMazzo = kFacce + 1;

enum class Radice { AssetsPacchetto, DatiPersistenti };

// The folder of a deck ("Napoletane"); empty outside 0 to 11.
std::string cartella(int mazzo);
Radice radice(int mazzo);
bool valido(int mazzo);

}  // namespace deck_files

// The deck's file prefix ("n_"); empty outside 0 to 11.
std::string RitornaPostpath(int mazzo);
// The stem of a face by file index ("bastoni_eight" for 17); empty outside
// 0 to 39.
std::string RitornaNomeCarta(int indiceFile);

namespace deck_files {

// File names within the deck's folder; empty for an invalid deck or index.
std::string fronte(int mazzo, int indiceFile);
std::string retro(int mazzo);

// How many of the deck's 41 files exist in `cartella`. Every file is looked
// for, whatever is missing before it; their contents are not examined, and
// other files are ignored. A deck counts as installed when all 41 are there.
int presenti(const std::filesystem::path& cartella, int mazzo);

}  // namespace deck_files
}  // namespace scopa
