#pragma once

// The parts of the launcher scene, one builder per part; launcher_scene.cpp
// puts them together in drawing order (later parts cover earlier ones).

#include <string>

#include "engine/space/math.h"

namespace engine {
class Device;
class GameObject;
class Text;
}  // namespace engine

namespace scopa {

class Launcher;
class PanelIniziale;

struct LauncherParts {
    engine::Device& device;
    engine::GameObject& canvas;
    PanelIniziale& schermata;
    Launcher& launcher;
};

// What the pages share. A page that covers the screen: the felt, and its
// title at the top.
engine::GameObject& fullPage(engine::Device& device, std::string name, engine::GameObject& canvas, std::string title);
// "Indietro" at the top left, to the main page.
void backButton(const LauncherParts& parts, engine::GameObject& page);
// A modal message: a shade over everything, a panel with a line of text
// (the panel's "Testo") and, unless `closeCaption` is empty, a button that
// closes it. Hidden until shown.
engine::GameObject& messageDialog(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                                  std::string closeCaption = "OK", engine::Vector2 size = {620, 280});
// A paragraph of wrapped text.
engine::Text& paragraph(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                        float fontSize = 26.0f);

// Page 0: the title, the two play buttons and the buttons to the other pages.
engine::GameObject& buildMainPage(const LauncherParts& parts);
// Page 2, over the page beneath: the friend match.
engine::GameObject& buildFriendPage(const LauncherParts& parts);
// Page 3: the customisation panel, backgrounds and decks, with the decks'
// download buttons.
engine::GameObject& buildCustomisationPage(const LauncherParts& parts);
// Page 4, over the page beneath: the settings.
engine::GameObject& buildSettingsPage(const LauncherParts& parts);
// Page 5: the privacy consent.
engine::GameObject& buildPrivacyPage(const LauncherParts& parts);
// Page 6: the review request.
engine::GameObject& buildReviewPage(const LauncherParts& parts);
// The messages and dialogs over every page: connecting, no connection,
// inactivity, friend not found, download, deck not selectable, the notice
// and the quit confirmation.
void buildLauncherDialogs(const LauncherParts& parts);

}  // namespace scopa
