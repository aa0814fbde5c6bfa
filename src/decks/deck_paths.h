#pragma once

#include <optional>
#include <string>

#include "engine/facts.h"
#include "engine/picture.h"

namespace engine {
class Device;
}

namespace scopa {

// A deck's folder path: its root (packaged assets for the built-in decks,
// the persistent data folder for the downloaded ones) joined with its
// folder name. Empty outside 0 to 11.
std::string RitornaPrepath(engine::Device& device, int mazzo);

// The two ways a deck file is read: straight from the disk, or through an
// asynchronous request on the path used as a URL.
enum class PercorsoLettura { Diretto, Richiesta };

// Android reads its packaged assets (decks 0 to 3, inside the installed
// package) by request and downloaded decks directly; iOS reads everything
// directly; every other platform, the desktop among them, by request.
PercorsoLettura ScegliPercorso(engine::Platform platform, int mazzo);

// The direct read: none when no file is there or it does not decode (the
// reason is logged).
std::optional<engine::Picture> LoadPNG(engine::Device& device, const std::string& path);

// The URL a request reads a deck file through: a path becomes a file URL,
// an address that already has a scheme stays as it is.
std::string UrlDaPercorso(const std::string& path);

}  // namespace scopa
