/*
 * The connection check shows or logs the failure itself, so a refused link needs only the return.
 */
#include "shell/open_links.h"

#include "engine/device.h"
#include "shell/panel_iniziale.h"

namespace scopa {

void OpenLinks::OpenExternalUrl(const std::string& url) {
    if (PanelIniziale::ThereIsNOConnection(device())) return;
    device().facts().openUrl(url);
}

}  // namespace scopa
