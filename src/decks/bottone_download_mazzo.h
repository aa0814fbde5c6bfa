#pragma once

#include <cstddef>
#include <string>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/picture.h"
#include "engine/ref.h"
#include "engine/ui/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/zip_extract.h"

namespace scopa {

// The download button of one downloadable deck (4 to 11). When it starts it
// looks on the disk whether its deck is complete; a tap downloads the
// deck's archive into "zippato.zip" in the deck's folder and unpacks it.
// Unpacking goes into a temporary folder beside the deck's, which takes the
// deck folder's place only once every entry is out, so that a run stopped at
// any moment never leaves a deck that looks complete with a file cut short.
// An archive that could write outside its folder, through a link, or
// beyond the bounds is refused whole, before anything is written.
class BottoneDownloadMazzo : public engine::Component {
public:
    enum class Stato { NonInstallato, Scaricando, Installato };

    // The archive is cut off beyond this size.
    static constexpr std::size_t kMassimoArchivio = std::size_t{64} << 20;
    static constexpr double kTempoMassimoDownload = 600.0;
    static constexpr const char* kArchivio = "zippato.zip";

    // Scene content: the deck, the picture once installed, the button's own
    // picture and its clickable part (taken away once installed).
    int id = 0;
    engine::Picture SpriteScaricato;
    engine::Ref<engine::ui::Image> Immagine;
    engine::Ref<engine::ui::Button> Pulsante;
    // Heard whenever a check finds the deck complete: the scene shows the
    // deck's own pictures then.
    engine::ui::Action<> onInstallato;

    Stato stato() const { return stato_; }
    // Why the last attempt left the deck not installed, in words for a log
    // or a tool; empty after a success or before any attempt.
    const std::string& motivo() const { return motivo_; }

    void Start() override;
    void OnDisable() override;

    // The 41 files of the deck all there: the deck may be chosen, the
    // button shows SpriteScaricato and takes no more taps.
    bool CheckIfDownloaded();
    // The tap: empties the deck's folder and downloads its archive.
    void AvviaDownload();
    engine::Coroutine GetText(std::string nome, std::string destinazione);
    engine::Coroutine Unzippa(std::string archivio);
    // Unpacks the archive into `cartella`, replacing what was there.
    engine::ZipExtraction openZIP(const std::string& archivio, const std::string& cartella);

private:
    std::string descrizione() const;
    // The attempt ended without a deck: logged once, told to the player.
    void nonRiuscito(const std::string& motivo, const std::string& messaggio);

    Stato stato_ = Stato::NonInstallato;
    std::string motivo_;
};

}  // namespace scopa
