/*
 * Counts how long a button is held and, once the time is reached, reveals and logs a description
 * of the installation. Press and release only set the state; Update does the counting, and the two
 * idle methods let the engine skip frames without losing held time.
 */
#include "shell/show_installer_name.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"

namespace scopa {

std::string descriviInstallazione(const std::string& store, const engine::Installation& installazione) {
    if (!store.empty()) return store;
    if (installazione.kind == engine::Installation::Kind::DebianPackage) return "Pacchetto Debian " + installazione.package;
    return "Compilato dai sorgenti in " + installazione.folder.string();
}

void ShowInstallerName::OnButtonPressed() {
    // Once the description is out, later presses do nothing, as shown_ is never reset.
    if (shown_) return;
    holding_ = true;
    held_ = 0.0f;
}

void ShowInstallerName::OnButtonReleased() {
    holding_ = false;
    held_ = 0.0f;
}

void ShowInstallerName::Update() {
    if (!holding_ || shown_) return;
    held_ += static_cast<float>(time().deltaTime);
    if (held_ < kSecondiDaTenere) return;
    shown_ = true;
    holding_ = false;
    const std::string testo =
        descriviInstallazione(device().facts().installerName(), engine::findInstallation(engine::runningProgram()));
    device().log().info("installed as: " + testo);
    if (label) label->text = testo;
    if (target) target->setActive(true);
}

double ShowInstallerName::updateIdleUntil(double frameStep) const {
    if (!holding_ || shown_) return engine::kNoWork;
    return engine::countUpReachesAt(time().time, held_, kSecondiDaTenere, frameStep);
}

// Adds the skipped frames to the count, under the same condition as Update.
void ShowInstallerName::skipUpdates(int frames, double frameStep) {
    if (holding_ && !shown_) held_ = engine::countUp(held_, frames, frameStep);
}

}  // namespace scopa
