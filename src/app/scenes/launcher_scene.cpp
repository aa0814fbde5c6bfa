// The launcher scene: the start screen (PanelIniziale and its pages), the
// matchmaking launcher, the profile widget, the messages and dialogs over the
// pages, and the sign-in screen over everything.

#include "app/scenes/ads_screen.h"
#include "app/scenes/game_scenes.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/launcher_profile.h"
#include "app/scenes/launcher_services.h"
#include "app/scenes/scene_sounds.h"
#include "app/scenes/table_art.h"
#include "app/scenes/ui_kit.h"
#include "online/launcher.h"
#include "promo/ads_manager.h"
#include "shell/panel_iniziale.h"
#include "shell/screenshot_utility.h"

namespace scopa {

using namespace ui_kit;

void buildLauncherScene(engine::Device& device) {
    installAds(device);
    engine::GameObject& tela = canvas(device, "Canvas");
    tela.addComponent<engine::ui::Image>().color = colors::kFelt;
    // Before the start screen, so that it starts first: the start screen's
    // first page may take the banner away again.
    device.createObject("AdsManager").addComponent<AdsManager>();
    Launcher& launcher = device.createObject("Launcher").addComponent<Launcher>();
    PanelIniziale& schermata = device.createObject("PanelIniziale").addComponent<PanelIniziale>();
    schermata.Lanciatore = &launcher;
    const LauncherParts parts{device, tela, schermata, launcher};

    // The diagnostic lines of the launcher are for the log, not the player.
    engine::GameObject& diagnostica = area(device, "FeedbackText", tela);
    launcher.feedbackText = &diagnostica.addComponent<engine::Text>();
    diagnostica.setActive(false);

    // Beneath the pages, so that a page covering the screen covers it.
    FacebookManager& profilo = buildProfileWidget(parts);

    // In PannelliMenu order; a page drawn later covers one drawn earlier.
    engine::GameObject& principale = buildMainPage(parts);
    engine::GameObject& classifica = buildLeaderboardPage(parts, profilo);
    engine::GameObject& amici = buildFriendPage(parts);
    engine::GameObject& personalizza = buildCustomisationPage(parts);
    engine::GameObject& impostazioni = buildSettingsPage(parts);
    engine::GameObject& privacy = buildPrivacyPage(parts);
    engine::GameObject& recensione = buildReviewPage(parts);
    schermata.PannelliMenu = {&principale, &classifica, &amici, &personalizza, &impostazioni, &privacy, &recensione};
    schermata.PannelloPrivacyIniziale = &privacy;

    buildLauncherDialogs(parts);
    buildSceneSounds(device);
    buildSignInScreen(device);
    buildLauncherServices(device);
    if (!ScreenshotUtility::Instance(device)) device.createObject("ScreenshotUtility").addComponent<ScreenshotUtility>();
    // Read while the player is on the menu, so that the first table opens at once.
    prefetchTableArt(device);
}

}  // namespace scopa
