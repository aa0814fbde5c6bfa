/*
 * Enabling the component asks the device's ads manager to hide the banner.
 */
#include "promo/on_enable_disable_banner.h"

#include "promo/ads_manager.h"

namespace scopa {

void OnEnableDisableBanner::OnEnable() {
    if (AdsManager* manager = AdsManager::Instance(device())) manager->HideBanner();
}

}  // namespace scopa
