/*
 * Start goes through the downloadable decks in order, and a folder that cannot be made does not
 * stop the ones after it.
 */
#include "shell/create_directorys.h"

#include <filesystem>
#include <system_error>

#include "decks/deck_paths.h"
#include "engine/device.h"

namespace scopa {

void CreateDirectorys::Start() {
    for (int mazzo = kPrimoMazzoScaricabile; mazzo <= kUltimoMazzo; ++mazzo) {
        const std::filesystem::path cartella = RitornaPrepath(device(), mazzo);
        std::error_code error;
        // File system errors land in error instead of being thrown. A failed test counts as
        // missing, so creation is still tried.
        if (std::filesystem::exists(cartella, error)) continue;
        if (std::filesystem::create_directories(cartella, error)) {
            device().log().info("created " + cartella.string());
        } else {
            device().log().warning("cannot create the deck folder " + cartella.string() + ": " + error.message());
        }
    }
}

}  // namespace scopa
