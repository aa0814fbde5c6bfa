#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"

namespace scopa {

class VideoSponsorManager;

struct VideoSponsorStatics {
    engine::Ref<VideoSponsorManager> Instance;
};

// The sponsor video: which promotional videos may be shown comes from a
// remote configuration (the allowed rows, the address of a table of every
// video); one is streamed at the first start and downloaded meanwhile, and
// every later start plays the one downloaded at the start before from
// storage while the next one downloads. One manager for the run, on an
// object that survives scene loads, with its video player; the panel it
// shows on is the one attached last (VideoSponsorActivator).
class VideoSponsorManager : public engine::Component {
public:
    static constexpr const char* kVideoSavedKey = "VideoSaved";
    static constexpr const char* kVideoDestinazioneKey = "VideoDestinazione";
    // Seconds the background download waits before it starts.
    static constexpr double kAttesaDownload = 3.0;
    // Errors in a row after which it stops trying: a video that never plays
    // to its end (none prepares, or each breaks off once shown) must not
    // send the configuration's requests round without end.
    static constexpr int kErroriDiFila = 3;

    std::string SavepathVideo;
    std::string PathVideoNext;
    std::string PathVideoActual;
    engine::Ref<engine::Text> testoNomeApp;
    std::string KeyGameFirebaseDatabase = "AllApps";
    std::string AndroidKeyGameFirebaseDatabase = "Quorvix";
    std::string IOSKeyGameFirebaseDatabase = "Quorvix";
    std::vector<std::string> VideoConsentiti;
    std::vector<std::string> urlVideos;
    std::vector<std::string> NomiVideo;
    std::vector<std::string> urlApps;
    std::int32_t ciclato = 0;
    engine::Ref<engine::VideoPlayer> vp;
    engine::Ref<engine::CanvasGroup> cg;
    // Where the attached panel shows the frames.
    engine::Ref<engine::ui::RawImage> schermo;
    bool Activated = false;
    bool isLoadFromWeb = false;
    std::string UrlToOpen;
    std::string NameAppToOpen;

    static VideoSponsorManager* Instance(engine::Device& device);

    void FaiPartireVideo();
    void LoadVideoFromWeb();
    void LoadFromFileVid();
    void StartPreparation();
    void ElaboraData(const std::string& input);
    void OnShowCalled(engine::VideoPlayer& player);
    void OnErrorVideo(engine::VideoPlayer& player, const std::string& messaggio);
    void Pausa();
    void OnClicckedOpen();

    // A panel of a later scene takes over the showing.
    void attach(engine::Ref<engine::CanvasGroup> panel, engine::Ref<engine::Text> name, engine::Ref<engine::ui::RawImage> screen);

    void OnEnable() override;
    void Start() override;

    // For the simulator and the tests: the configuration's requests and the
    // background download still under way.
    bool requestsUnderWay() const { return richieste_ > 0; }
    bool downloadUnderWay() const { return downloadInCorso_; }
    // The taken entry's name, once one was chosen this start.
    bool entryTaken() const { return scelto_; }

private:
    bool duplicate() const;
    void showPanel(bool shown);
    void showName();
    // One GET of the configuration, its answer to `done` when it succeeded;
    // a chain started again forgets the answers of the one before.
    void request(const std::string& url, std::function<void(const std::string&)> done);
    engine::Coroutine DownloadNext(std::string url, std::string name, std::string store);

    // The table's address: its video addresses are read against it.
    std::string tableAddress_;
    int generazione_ = 0;
    int richieste_ = 0;
    int erroriDiFila_ = 0;
    bool downloadInCorso_ = false;
    bool scelto_ = false;
    engine::CoroutineHandle download_;
};

// On each panel that shows the sponsor video: it attaches the panel to the
// manager and resumes the video when shown, pauses it when hidden, and opens
// the promoted app's store page when tapped, once a video has played.
class VideoSponsorActivator : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> cg;
    engine::Ref<engine::Text> testoNomeApp;
    engine::Ref<engine::ui::RawImage> schermo;

    void OnEnable() override;
    void OnDisable() override;
    void OnClickOpen();
};

// The text of a configuration value (a JSON string, or a number read as its
// digits) with every double quote removed; none for what is not a value.
std::optional<std::string> sponsorValue(const std::string& json);
// "1|3|4" as its parts, empty parts kept as they are.
std::vector<std::string> splitOn(const std::string& text, char separator);

}  // namespace scopa
