#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "decks/bottone_download_mazzo.h"
#include "decks/deck_archive_addresses.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "decks/start_screen_port.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/web_request.h"
#include "support/test_device.h"
#include "support/zip_builder.h"

namespace scopa::testing {

// The start screen as the deck download sees it: it records what it is
// asked, and answers the connection test as told.
class RecordingStartScreen : public StartScreenPort {
public:
    bool offline = false;
    std::vector<bool> overlay;  // every SetStateDownload, in order
    int progressUpdates = 0;
    engine::WebProgress lastProgress;
    std::vector<std::string> messages;
    int notices = 0;
    std::vector<int> pages;

    bool ThereIsNOConnection() override { return offline; }
    void SetStateDownload(bool state) override { overlay.push_back(state); }
    void ProgressoDownload(const engine::WebProgress& progress) override {
        ++progressUpdates;
        lastProgress = progress;
    }
    void DownloadNonRiuscito(const std::string& message) override {
        overlay.push_back(false);
        messages.push_back(message);
    }
    void MostraNonSelezionabile() override { ++notices; }
    void AbilitaPannello(int idx) override { pages.push_back(idx); }
    bool overlayShown() const { return !overlay.empty() && overlay.back(); }
};

// The 41 files of a deck as archive entries, each holding its own name, less
// the files named in `leftOut`, under `folder` ("" for the archive's root).
inline std::vector<ZipEntry> deckEntries(int deck, std::vector<std::string> leftOut = {}, const std::string& folder = "") {
    std::vector<ZipEntry> entries;
    std::vector<std::string> names{deck_files::retro(deck)};
    for (int i = 0; i < deck_files::kFacce; ++i) names.push_back(deck_files::fronte(deck, i));
    for (const std::string& name : names) {
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end()) entries.push_back({folder + name, name});
    }
    return entries;
}

// A headless device, its start screen (unless a test takes it away) and
// download buttons made as the scene makes them.
class DeckDownloadTest : public ::testing::Test {
protected:
    DeckDownloadTest() { startDevice(); }
    ~DeckDownloadTest() override { device.reset(); }

    // A fresh device on the same data folder: the next run of the game.
    void startDevice() {
        device.reset();
        device = std::make_unique<engine::Device>(engine::testing::testDeviceOptions(folder.path()));
        device->statics<DeckPorts>().schermata = &screen;
    }
    std::filesystem::path data() { return device->files().persistentDataPath(); }
    std::filesystem::path deckFolder(int deck) { return RitornaPrepath(*device, deck); }
    // An archive among the test's files (never in the data folder), and the deck's address pointing at it.
    std::filesystem::path serveArchive(int deck, const std::vector<ZipEntry>& entries, const std::string& query = "") {
        const std::filesystem::path file = folder.path() / ("served-" + std::to_string(deck) + ".zip");
        writeZip(file, entries);
        ImpostaIndirizzoArchivio(*device, deck, engine::fileUrl(file) + query);
        return file;
    }
    BottoneDownloadMazzo& button(int deck) {
        engine::GameObject& object = device->createObject("BottoneDownloadMazzo" + std::to_string(deck));
        auto& bottone = object.addComponent<BottoneDownloadMazzo>();
        bottone.id = deck;
        bottone.Immagine = &object.addComponent<engine::ui::Image>();
        bottone.Immagine->picture = engine::Picture::named("scarica");
        bottone.SpriteScaricato = engine::Picture::whole(std::make_shared<const engine::Image>(1, 1), "scaricato");
        bottone.Pulsante = &object.addComponent<engine::ui::Button>();
        device->step(0.02);  // started
        return bottone;
    }
    // Frames until the button's download is over, bounded in real time.
    void finish(const BottoneDownloadMazzo& bottone) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the download never ended";
            device->step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (bottone.stato() == BottoneDownloadMazzo::Stato::Scaricando);
        device->step(0.02);  // the end of the frame that removed the clickable part
    }
    // Everything in the data folder, as paths relative to it.
    std::vector<std::string> dataFiles() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data())) {
            found.push_back(entry.path().lexically_relative(data()).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    engine::testing::ScratchFolder folder;
    RecordingStartScreen screen;
    std::unique_ptr<engine::Device> device;
};

}  // namespace scopa::testing
