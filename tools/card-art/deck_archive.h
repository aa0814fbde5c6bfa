#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace card_art {

// One file of an archive: its name at the archive's root and its bytes.
using ArchivedFile = std::pair<std::string, std::vector<std::uint8_t>>;

// Writes `files` into one zip archive at `archive`, each at its root as a
// plain file, stored as they are (PNG data does not shrink any further),
// dated to a fixed moment so that the same pictures always make the same
// archive. The archive appears whole or not at all. False, with the reason
// in `error`, when it cannot be written.
bool writeDeckArchive(const std::filesystem::path& archive, const std::vector<ArchivedFile>& files, std::string& error);

}  // namespace card_art
