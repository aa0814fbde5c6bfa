/*
 * Plays one sponsor video per run and fetches another for the next start. Start wires the player's
 * events and calls FaiPartireVideo, which moves a stored download into place and prepares it, or
 * else goes to the web. The web path is a chain of three requests ending in ElaboraData, which
 * filters the table, and StartPreparation, which picks an entry, downloads it and, when
 * `isLoadFromWeb` is set, streams it too. When a stored video is ready, OnShowCalled runs the same
 * chain for the download alone. A player error starts the chain again as a stream, until too many
 * come in a row.
 */
#include "promo/video_sponsor_manager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/device.h"
#include "engine/files.h"
#include "engine/web_address.h"
#include "engine/web_client.h"
#include "promo/sponsor_settings.h"

namespace scopa {
namespace {

constexpr const char* kCartellaVideo = "Videos";
constexpr const char* kNomePredefinito = "Try this!";

// The address as the log shows it: without its query and fragment.
std::string forLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The error_code overload makes a path that cannot be examined count as missing instead of
// throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The entire text must be consumed: "12" passes, while "", " 12" and "12a" fail. `value` means
// something only when the result is true, since "12a" still writes 12 to it.
bool wholeNumber(const std::string& text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<std::string> sponsorValue(const std::string& json) {
    // With exceptions off, malformed JSON yields a discarded value, which is neither string nor
    // number and so ends as nullopt, as null, objects and arrays do.
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
    std::string text;
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number()) {
        text = value.dump();
    } else {
        return std::nullopt;
    }
    std::erase(text, '"');
    return text;
}

// Gives one part more than there are separators: "1||4" becomes "1", "" and "4", and an empty text
// becomes a single empty part.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

VideoSponsorManager* VideoSponsorManager::Instance(engine::Device& device) {
    return device.statics<VideoSponsorStatics>().Instance.get();
}

// False while no manager is registered, so the first one passes; Instance is set only at the end
// of Start.
bool VideoSponsorManager::duplicate() const {
    const VideoSponsorManager* inCharge = Instance(device());
    return inCharge && inCharge != this;
}

void VideoSponsorManager::OnEnable() {
    if (duplicate()) device().destroy(gameObject());
}

void VideoSponsorManager::Start() {
    // Keeps a second manager from setting up its own player and replacing the one in charge.
    if (duplicate()) return;
    SavepathVideo = engine::Files::join(device().files().persistentDataPath(), kCartellaVideo).string();
    PathVideoNext = engine::Files::join(SavepathVideo, "VideoNext.mp4").string();
    PathVideoActual = engine::Files::join(SavepathVideo, "VideoActual.mp4").string();
    device().world().dontDestroyOnLoad(gameObject());
    if (!vp) vp = &gameObject().addComponent<engine::VideoPlayer>();
    // Once through, then it holds its last frame: the main page may rest.
    vp->isLooping = false;
    vp->targetImage = schermo;
    // The listeners test this reference before use, so an event that comes once the manager is
    // gone does nothing.
    engine::Ref<VideoSponsorManager> self(this);
    vp->prepareCompleted.addListener([self](engine::VideoPlayer& player) {
        if (self) self->OnShowCalled(player);
    });
    vp->errorReceived.addListener([self](engine::VideoPlayer& player, const std::string& messaggio) {
        if (self) self->OnErrorVideo(player, messaggio);
    });
    // Played through: the errors before it no longer count as in a row.
    vp->loopPointReached.addListener([self](engine::VideoPlayer&) {
        if (self) self->erroriDiFila_ = 0;
    });
    // Must follow the listeners: it may already call Prepare, whose outcome is reported only
    // through them.
    FaiPartireVideo();
    device().statics<VideoSponsorStatics>().Instance = this;
}

void VideoSponsorManager::attach(engine::Ref<engine::CanvasGroup> panel, engine::Ref<engine::Text> name,
                                 engine::Ref<engine::ui::RawImage> screen) {
    cg = panel;
    testoNomeApp = name;
    schermo = screen;
    if (vp) {
        vp->targetImage = screen;
        // Hands the new panel the frame already decoded, so that it has a picture even while the
        // video is paused or at its end.
        if (screen && vp->currentFrame()) screen->texture = vp->currentFrame();
    }
}

void VideoSponsorManager::showPanel(bool shown) {
    if (!cg) return;
    cg->alpha = shown ? 1.0f : 0.0f;
    cg->interactable = shown;
    // Transparency alone would leave a hidden panel catching the taps meant for what lies beneath
    // it.
    cg->blocksRaycasts = shown;
}

void VideoSponsorManager::showName() {
    if (testoNomeApp) testoNomeApp->text = NameAppToOpen;
}

void VideoSponsorManager::FaiPartireVideo() {
    if (Activated) {
        // A panel of a later scene: the same video goes on, there.
        vp->Play();
        showName();
        showPanel(true);
        return;
    }
    engine::Prefs& prefs = device().prefs();
    std::string saved = prefs.getString(kVideoSavedKey, "");
    // A stored name with neither file behind it is stale; clearing it sends this start to the web.
    if (!exists(PathVideoNext) && !exists(PathVideoActual)) {
        prefs.setString(kVideoSavedKey, "");
        saved.clear();
    }
    if (saved.empty()) {
        isLoadFromWeb = true;
        LoadVideoFromWeb();
        return;
    }
    UrlToOpen = prefs.getString(kVideoDestinazioneKey, device().statics<SponsorSettings>().defaultStoreUrl);
    NameAppToOpen = prefs.getString(kVideoSavedKey, kNomePredefinito);
    showName();
    LoadFromFileVid();
}

// Turns the last download into the video of this run. Every way out without a usable file falls
// back to streaming.
void VideoSponsorManager::LoadFromFileVid() {
    showPanel(false);
    if (!exists(PathVideoNext)) {
        // The last download did not arrive: stream instead of playing an
        // older video that the stream would replace moments later.
        isLoadFromWeb = true;
        LoadVideoFromWeb();
        return;
    }
    std::error_code error;
    if (exists(PathVideoActual)) std::filesystem::remove(PathVideoActual, error);
    // Moving the file frees VideoNext for the coming download while VideoActual plays. If that
    // download fails, the next start finds no VideoNext and streams. The rename also resets
    // `error`, so a failed removal matters only if the rename fails too.
    std::filesystem::rename(PathVideoNext, PathVideoActual, error);
    if (error) {
        device().log().warning("sponsor: cannot move " + PathVideoNext + " into place: " + error.message());
        isLoadFromWeb = true;
        LoadVideoFromWeb();
        return;
    }
    vp->setPath(PathVideoActual);
    vp->Prepare();
}

// `done` runs only for a successful answer of the current chain; a refused address or a failed
// request is logged and the chain ends there.
void VideoSponsorManager::request(const std::string& url, std::function<void(const std::string&)> done) {
    if (!engine::isWebAddress(url)) {
        device().log().warning("sponsor: '" + forLog(url) + "' is not an http or https address; not asked for");
        return;
    }
    ++richieste_;
    const int generazione = generazione_;
    engine::WebRequest get{.url = url, .timeoutSeconds = 20.0, .maxResponseBytes = std::size_t{1} << 20};
    engine::webClient(device()).send(std::move(get), lifetime(),
                                     [this, generazione, url, done = std::move(done)](const engine::WebResponse& response) {
                                         // Counted down before the generation check, so that
                                         // answers about to be dropped no longer count as under
                                         // way.
                                         --richieste_;
                                         // An answer asked for in generation 1 is ignored once
                                         // LoadVideoFromWeb has moved on to 2; otherwise two
                                         // chains could both fill the lists.
                                         if (generazione != generazione_) return;
                                         if (!response.succeeded()) {
                                             device().log().warning("sponsor: " + forLog(url) + ": " + response.error);
                                             return;
                                         }
                                         done(response.text());
                                     });
}

void VideoSponsorManager::LoadVideoFromWeb() {
    if (isLoadFromWeb) showPanel(false);
    // Outdates the requests still in flight. The lists are emptied as well because ElaboraData
    // appends to them.
    ++generazione_;
    urlVideos.clear();
    NomiVideo.clear();
    urlApps.clear();
    const std::string base = device().statics<SponsorSettings>().baseFor(device());
    if (base.empty()) {
        device().log().warning("sponsor: no configuration address (no player services and no sponsor_video_base)");
        return;
    }
    const bool android = device().facts().platform() == engine::Platform::Android;
    const std::string key = android ? AndroidKeyGameFirebaseDatabase : IOSKeyGameFirebaseDatabase;
    // Each step is sent from the answer to the one before: the allowed rows, the table's address,
    // then the table itself. A failure at any step means that no video is picked.
    request(base + key + ".json", [this, base](const std::string& allowed) {
        const std::optional<std::string> consentiti = sponsorValue(allowed);
        if (!consentiti) {
            device().log().warning("sponsor: the allowed rows are not a value: skipped");
            return;
        }
        VideoConsentiti = splitOn(*consentiti, '|');
        request(base + KeyGameFirebaseDatabase + ".json", [this, base](const std::string& where) {
            const std::optional<std::string> indirizzo = sponsorValue(where);
            const std::optional<std::string> table = indirizzo ? engine::resolveWebAddress(base, *indirizzo) : std::nullopt;
            if (!table) {
                device().log().warning("sponsor: the table's address is not an http or https address: skipped");
                return;
            }
            request(*table, [this, table = *table](const std::string& text) {
                // Set before the table is read, since ElaboraData resolves the video addresses
                // against it.
                tableAddress_ = table;
                ElaboraData(text);
            });
        });
    });
}

// Keeps the table rows that are allowed, well formed and fit for the device's language, then has
// one of them prepared. With none left, nothing is downloaded or streamed.
void VideoSponsorManager::ElaboraData(const std::string& input) {
    std::vector<int> consentiti;
    for (const std::string& entry : VideoConsentiti) {
        int row = 0;
        if (wholeNumber(entry, row)) {
            consentiti.push_back(row);
        } else {
            device().log().warning("sponsor: allowed entry '" + entry + "' is not a whole number: ignored");
        }
    }
    // Sorted for the look-up of every line: a remote list and table of a
    // hundred thousand each must not hold the frame loop for seconds.
    std::sort(consentiti.begin(), consentiti.end());
    const bool italian = device().facts().systemLanguage() == engine::SystemLanguage::Italian;
    const bool android = device().facts().platform() == engine::Platform::Android;
    const std::vector<std::string> lines = splitOn(input, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        const std::vector<std::string> fields = splitOn(line, ',');
        if (fields.size() < 5 || fields[1].empty()) {
            device().log().warning("sponsor: table line " + std::to_string(i) + " has no video or too few fields: skipped");
            continue;
        }
        if (!std::binary_search(consentiti.begin(), consentiti.end(), static_cast<int>(i))) continue;
        // Rows marked "ITA" are for devices set to Italian; any other mark is open to all
        // languages.
        if (fields[4] == "ITA" && !italian) continue;
        const std::optional<std::string> video = engine::resolveWebAddress(tableAddress_, fields[1]);
        if (!video) {
            device().log().warning("sponsor: table line " + std::to_string(i) + ": the video is not at an http or https address: skipped");
            continue;
        }
        // The three lists grow together, only after every check has passed, so that one index
        // names the same entry in each.
        NomiVideo.push_back(fields[0]);
        urlVideos.push_back(*video);
        urlApps.push_back(android ? fields[2] : fields[3]);
    }
    if (!NomiVideo.empty()) StartPreparation();
}

// Needs at least one entry in the lists, which ElaboraData checks before the call.
void VideoSponsorManager::StartPreparation() {
    ciclato = device().random().range(0, static_cast<int>(urlVideos.size()));
    scelto_ = true;
    std::error_code error;
    std::filesystem::create_directories(SavepathVideo, error);
    const auto chosen = static_cast<std::size_t>(ciclato);
    // A chain restarted after an error can find the previous download unfinished; two of them
    // would write the same VideoNext.
    if (download_) StopCoroutine(download_);
    download_ = StartCoroutine(DownloadNext(urlVideos[chosen], NomiVideo[chosen], urlApps[chosen]));
    // With a stored video on show, the name and store address must stay those of that video, not
    // of the one being downloaded.
    if (!isLoadFromWeb) return;
    UrlToOpen = urlApps[chosen];
    NameAppToOpen = NomiVideo[chosen];
    vp->setUrl(urlVideos[chosen]);
    showName();
    vp->Prepare();
}

// The arguments are copies because the lists they come from may be cleared while the coroutine is
// suspended.
engine::Coroutine VideoSponsorManager::DownloadNext(std::string url, std::string name, std::string store) {
    downloadInCorso_ = true;
    co_await engine::WaitSeconds{kAttesaDownload};
    // At most 64 MiB are accepted, against 1 MiB for a configuration request.
    engine::WebTransfer transfer =
        engine::webClient(device()).send({.url = url, .timeoutSeconds = 120.0, .maxResponseBytes = std::size_t{64} << 20});
    co_await engine::WaitUntil{[&transfer] { return transfer.isDone(); }};
    downloadInCorso_ = false;
    const engine::WebResponse& response = transfer.response();
    if (!response.succeeded()) {
        device().log().warning("sponsor: the next video " + forLog(url) + " did not come: " + response.error);
        co_return;
    }
    // Written whole or not at all, and only then named in the preferences.
    std::string error;
    if (!engine::writeFileAtomically(PathVideoNext, response.text(), error, device().files().durable())) {
        device().log().warning("sponsor: cannot keep the next video: " + error);
        co_return;
    }
    // Written through at once, so that the file on disk is never without
    // its name however this run ends.
    engine::Prefs& prefs = device().prefs();
    prefs.setString(kVideoSavedKey, name);
    prefs.setString(kVideoDestinazioneKey, store);
    prefs.save();
}

// Runs when a video is prepared. A streamed one had its download started in StartPreparation, so
// only a stored one still has to ask for its successor here.
void VideoSponsorManager::OnShowCalled(engine::VideoPlayer& player) {
    showPanel(true);
    player.Play();
    Activated = true;
    if (!isLoadFromWeb) LoadVideoFromWeb();
}

void VideoSponsorManager::OnErrorVideo(engine::VideoPlayer&, const std::string& messaggio) {
    // The first and second errors start a new streaming attempt and the third gives up. Only a
    // video played to its end resets the count; a successful Prepare does not.
    if (++erroriDiFila_ >= kErroriDiFila) {
        device().log().warning("sponsor: " + std::to_string(kErroriDiFila) + " videos in a row did not play (" + messaggio +
                               "); no more this run");
        return;
    }
    isLoadFromWeb = true;
    LoadVideoFromWeb();
}

void VideoSponsorManager::Pausa() {
    if (vp) vp->Pause();
}

void VideoSponsorManager::OnClicckedOpen() { device().facts().openUrl(UrlToOpen); }

void VideoSponsorActivator::OnEnable() {
    VideoSponsorManager* manager = VideoSponsorManager::Instance(device());
    // Until a first video has been shown, the manager keeps the panel it has. Afterwards
    // `Activated` makes FaiPartireVideo resume the same video here instead of loading one.
    if (!manager || !manager->Activated) return;
    manager->attach(cg, testoNomeApp, schermo);
    manager->FaiPartireVideo();
}

void VideoSponsorActivator::OnDisable() {
    VideoSponsorManager* manager = VideoSponsorManager::Instance(device());
    if (!manager || !manager->Activated) return;
    manager->attach(cg, testoNomeApp, schermo);
    manager->Pausa();
}

void VideoSponsorActivator::OnClickOpen() {
    VideoSponsorManager* manager = VideoSponsorManager::Instance(device());
    // Before the first showing UrlToOpen may still be empty, so a tap is ignored.
    if (manager && manager->Activated) manager->OnClicckedOpen();
}

}  // namespace scopa
