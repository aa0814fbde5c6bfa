// The small components of the shell, each on a device without a window:
// the fading message, the staggered activator, the self-destroying object,
// the deck folders, the screenshot key's files, the language switch, the
// installer diagnostic, the version label and the sound manager's clips.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/audio/audio_source.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/image.h"
#include "engine/png.h"
#include "engine/scratch_folder.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "launcher_fixture.h"
#include "rules/constant_variables.h"
#include "shell/abilita_oggetti.h"
#include "shell/auto_distruggimi.h"
#include "shell/create_directorys.h"
#include "shell/language_manager.h"
#include "shell/panel_no_connection.h"
#include "shell/pannello_info.h"
#include "shell/screenshot_utility.h"
#include "shell/show_installer_name.h"
#include "shell/sound_and_vibration_manager.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

// A power of two, so adding frames up gives exact times with no rounding drift.
constexpr double kFrame = 1.0 / 64.0;

class ShellComponentTest : public ::testing::Test {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i) device.step(kFrame);
    }
    // Stops on the last frame that does not pass `time`. The 1e-9 lets a frame landing exactly on
    // it be taken: from 0 to 1.0 that is 64 steps, ending at 1.0.
    void until(double time) {
        while (device.time().time + kFrame < time + 1e-9) device.step(kFrame);
    }

    // Declared before the device, which is built on its path and is destroyed first.
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path(), "components")};
};

// A message panel built by hand, without the launcher scene. The members are initialised before
// the constructor body runs, and panel must stay ahead of message because the component is added
// to it.
class FadingMessageTest : public ShellComponentTest {
protected:
    FadingMessageTest() {
        message.myc = &panel.addComponent<engine::CanvasGroup>();
        message.Testo = &panel.addComponent<engine::Text>();
        // Hidden until a test activates it, so the stay is counted from that moment and not from
        // the first frame.
        panel.setActive(false);
    }
    engine::GameObject& panel = device.createObject("Messaggio");
    PanelNoConnection& message = panel.addComponent<PanelNoConnection>();
};

TEST_F(FadingMessageTest, StaysASecondThenFadesForASecondAndHides) {
    frames(1);
    const double shown = device.time().time;
    panel.setActive(true);
    // The last frame before the second is over: the message must still be fully opaque.
    until(shown + 1.0 - kFrame);
    EXPECT_EQ(message.myc->alpha, 1.0f);
    until(shown + 1.5);
    // Halfway through the fade; two frames of tolerance allow for the frame on which the counting
    // starts.
    EXPECT_NEAR(message.myc->alpha, 0.5f, 2 * kFrame);
    until(shown + 2.0 - 2 * kFrame);
    EXPECT_TRUE(panel.activeSelf());
    until(shown + 2.0 + 2 * kFrame);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(FadingMessageTest, DeclaresItsFramesSoAHeadlessRunSkipsTheWait) {
    frames(1);
    const double shown = device.time().time;
    panel.setActive(true);
    frames(1);
    // Nothing for the game to wait for but the end of the stay, then the
    // end of the fade.
    EXPECT_NEAR(device.idleUntil(kFrame), shown + 1.0, 2 * kFrame);
    until(shown + 1.2);
    // During the fade the answer is its end, not the next frame: the changing opacity alone is
    // nothing to wait for.
    EXPECT_NEAR(device.idleUntil(kFrame), shown + 2.0, 2 * kFrame);
}

TEST_F(FadingMessageTest, AGenericOneTakesItsTextAndStartsAgainFromInt) {
    message.Generico = true;
    // The panel is inactive at this point, so the call has to activate it as well as set the text.
    message.Int("Primo");
    until(device.time().time + 1.5);
    EXPECT_LT(message.myc->alpha, 1.0f);
    message.Int("Secondo");
    EXPECT_EQ(message.Testo->text, "Secondo");
    // Checked without stepping a frame: the second call itself undoes the half-finished fade and
    // puts the count back to the full stay.
    EXPECT_EQ(message.myc->alpha, 1.0f);
    EXPECT_FLOAT_EQ(message.count, message.tempoPrimaDiSparire);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(ShellComponentTest, AbilitaOggettiKeepsTheScreenAwakeAndBringsObjectsInOneASecond) {
    std::vector<engine::GameObject*> objects;
    for (const char* name : {"zero", "due"}) {
        objects.push_back(&device.createObject(name));
        objects.back()->setActive(false);
    }
    auto& stagger = device.createObject("AbilitaOggetti").addComponent<AbilitaOggetti>();
    // The empty slot is passed over but still takes up its second. The object at index 2 therefore
    // appears two seconds after the start, not one.
    stagger.DaToAble = {objects[0], nullptr, objects[1]};
    frames(1);
    const double started = device.time().time;
    EXPECT_TRUE(device.facts().keepScreenAwake());
    frames(1);
    EXPECT_TRUE(objects[0]->activeSelf());
    until(started + 2.0);
    EXPECT_FALSE(objects[1]->activeSelf());
    until(started + 2.0 + 2 * kFrame);
    EXPECT_TRUE(objects[1]->activeSelf());
}

TEST_F(ShellComponentTest, AutoDistruggimiGoesAfterItsDelay) {
    engine::GameObject& object = device.createObject("Breve");
    object.addComponent<AutoDistruggimi>().Delay = 0.5;
    // A reference that turns false once the object is destroyed, where a plain pointer would be
    // left dangling.
    engine::Ref<engine::GameObject> ref(&object);
    frames(1);
    // Together with the three frames below this brackets the delay: alive two frames before its
    // end, gone just after it.
    until(device.time().time + 0.5 - 2 * kFrame);
    EXPECT_TRUE(ref);
    frames(3);
    EXPECT_FALSE(ref);
}

TEST_F(ShellComponentTest, CreateDirectorysMakesTheEightDownloadableDeckFolders) {
    device.createObject("CreateDirectorys").addComponent<CreateDirectorys>();
    frames(1);
    int made = 0;
    for (const auto& entry : std::filesystem::directory_iterator(device.files().persistentDataPath())) {
        made += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(made, 8);
    device.createObject("Ancora").addComponent<CreateDirectorys>();
    frames(1);
    // Folders that already exist are no trouble: the second run over them logs no warning.
    EXPECT_EQ(device.log().count(engine::LogLevel::Warning), 0u);
}

TEST_F(ShellComponentTest, ScreenshotsAreNumberedScaledAndNeverOverwritten) {
    EXPECT_EQ(nomeScreenshot(1280, 720, 3), "Screenshot_1280x720_3.png");
    engine::ui::EventSystem::of(device).setScreenSize({4, 2});
    device.facts().onCaptureScreen = [](std::function<void(const engine::Image&)> take) { take(engine::Image(4, 2)); };
    auto& utility = device.createObject("ScreenshotUtility").addComponent<ScreenshotUtility>();
    utility.m_ScaleFactor = 2;
    const std::filesystem::path first = utility.TakeScreenshot();
    // The size in the name is that of the saved picture: a 4 by 2 screen at scale 2 gives 8x4.
    EXPECT_EQ(first.filename(), "Screenshot_8x4_0.png");
    std::string error;
    const auto saved = engine::readPng(first, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->width(), 8);
    EXPECT_EQ(saved->height(), 4);
    // After a data reset the counter is back at 0, and the picture stays.
    device.prefs().deleteAll();
    EXPECT_EQ(utility.TakeScreenshot().filename(), "Screenshot_8x4_1.png");
    // The stored count is the next number to try. Number 0 was taken by the file still on disk, so
    // 1 was used and 2 is kept.
    EXPECT_EQ(device.prefs().getInt(kImageCntKey, 0), 2);
}

// `language` is the number expected in ConstantVariables afterwards: 1 for English, 0 for Italian,
// and -1 when Italian is forced, even on an English system.
struct LanguageCase {
    const char* name;
    engine::SystemLanguage system;
    bool forceItalian;
    const char* shown;
    int language;
};

// Does not use the shared fixture, because the system language has to go into the options before
// the device is built.
class LanguageManagerTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageManagerTest, TheEnglishTextOnlyOnAnotherLanguageWithItalianNotForced) {
    engine::testing::ScratchFolder folder;
    engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path());
    options.facts.language = GetParam().system;
    engine::Device device(std::move(options));
    device.statics<ConstantVariables>().ForceItalian = GetParam().forceItalian;
    engine::GameObject& object = device.createObject("Testo");
    // Inactive while the text and its replacement are filled in. The switch happens on activation,
    // so activating earlier would use the default replacement.
    object.setActive(false);
    object.addComponent<engine::Text>().text = "Gioca";
    object.addComponent<LanguageManager>().SostituzioneEng = "Play";
    object.setActive(true);
    EXPECT_EQ(object.getComponent<engine::Text>()->text, GetParam().shown);
    EXPECT_EQ(device.statics<ConstantVariables>().Language, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageManagerTest,
    ::testing::Values(LanguageCase{"forcedOnEnglish", engine::SystemLanguage::English, true, "Gioca", -1},
                      LanguageCase{"english", engine::SystemLanguage::English, false, "Play", 1},
                      LanguageCase{"italian", engine::SystemLanguage::Italian, false, "Gioca", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LanguageManagerDefault, TheEnglishTextDefaultsToEng) { EXPECT_EQ(LanguageManager{}.SostituzioneEng, "eng"); }

class InstallerNameTest : public ShellComponentTest {
protected:
    InstallerNameTest() {
        diagnostic.label = &device.createObject("Nome").addComponent<engine::Text>();
        diagnostic.target = &diagnostic.label->gameObject();
        // The label starts hidden, so its becoming visible is the sign that the count was
        // completed.
        diagnostic.target->setActive(false);
    }
    ShowInstallerName& diagnostic = device.createObject("Versione").addComponent<ShowInstallerName>();
};

TEST_F(InstallerNameTest, ThirtySecondsOfUnbrokenHoldingShowHowTheGameWasInstalled) {
    frames(1);
    diagnostic.OnButtonPressed();
    until(device.time().time + 29.0);
    // Released one second short. The second press is then held for 29 s too: 58 s in all, yet the
    // label must stay hidden, as only one unbroken stretch counts.
    diagnostic.OnButtonReleased();
    EXPECT_FALSE(diagnostic.target->activeSelf());
    diagnostic.OnButtonPressed();
    until(device.time().time + 29.0);
    EXPECT_FALSE(diagnostic.target->activeSelf()) << "the count starts again after a release";
    // Brings the second press to 30 s, with two frames to spare.
    until(device.time().time + 1.0 + 2 * kFrame);
    EXPECT_TRUE(diagnostic.target->activeSelf());
    EXPECT_EQ(diagnostic.label->text, "Compilato dai sorgenti in " + engine::runningProgram().parent_path().string());
}

TEST(InstallerName, TheStoreWinsThenThePackageThenTheBuildFolder) {
    engine::Installation packaged{engine::Installation::Kind::DebianPackage, "scopa", "/usr/games"};
    // A store name wins even over a Debian package; only an empty one lets the kind of
    // installation decide.
    EXPECT_EQ(descriviInstallazione("com.android.vending", packaged), "com.android.vending");
    EXPECT_EQ(descriviInstallazione("", packaged), "Pacchetto Debian scopa");
    EXPECT_EQ(descriviInstallazione("", {engine::Installation::Kind::Source, "", "/src/build"}),
              "Compilato dai sorgenti in /src/build");
}

TEST(PannelloInfo, TheVersionOfTheBuildAfterALabelInTheSystemLanguage) {
    EXPECT_EQ(testoVersione(engine::SystemLanguage::Italian, "1.2.3"), "VERSIONE: 1.2.3");
    // A system language that is not Italian, here French, gets the English label.
    EXPECT_EQ(testoVersione(engine::SystemLanguage::French, "1.2.3"), "VERSION: 1.2.3");
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    EXPECT_EQ(device.facts().applicationVersion(), SCOPA_VERSION);
    auto& label = device.createObject("Info").addComponent<engine::Text>();
    label.gameObject().addComponent<PannelloInfo>();
    device.step(kFrame);
    EXPECT_EQ(label.text, std::string("VERSIONE: ") + SCOPA_VERSION);
}

// Needs the whole launcher, which is where the sound manager comes from, and not just a bare
// device.
class SoundsTest : public LauncherTest {};

TEST_F(SoundsTest, TableCardSoundsNeverRepeatAndEachSoundIsAOneShotObjectThatGoes) {
    device.prefs().setInt(kPrivacyKey, 1);
    openLauncher();
    SoundAndVibrationManager& suoni = *SoundAndVibrationManager::Instance(device);
    speaker.played.clear();
    // If the clips were picked independently of each other, a repeat among 200 picks would be
    // practically certain.
    for (int i = 0; i < 200; ++i) suoni.PlayCartaTavolo();
    ASSERT_EQ(speaker.played.size(), 200u);
    std::set<std::string> clips(speaker.played.begin(), speaker.played.end());
    EXPECT_EQ(clips.size(), 3u);
    for (std::size_t i = 1; i < speaker.played.size(); ++i) EXPECT_NE(speaker.played[i], speaker.played[i - 1]) << i;

    const auto players = [this] { return device.world().findObjectsOfType<engine::AudioSource>().size(); };
    // No frame has been stepped since the sounds were asked for, so all 200 objects are still
    // there, one for each.
    EXPECT_EQ(players(), 200u);
    // Long enough for every clip to end and its object to remove itself.
    seconds(3.2);
    EXPECT_EQ(players(), 0u);

    engine::Speaker::of(device).player = nullptr;
    suoni.PlayAudio(0);
    // The count was 0 just before, so any object found here would come from this call.
    EXPECT_EQ(players(), 0u) << "a device without a speaker makes no sound objects";
}

}  // namespace
}  // namespace scopa::testing
