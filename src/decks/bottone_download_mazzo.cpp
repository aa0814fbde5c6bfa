/*
 * Downloads a deck's archive, unpacks it and marks the deck as installed. AvviaDownload empties
 * the deck's folder and starts GetText, which writes the archive to a file there and then starts
 * Unzippa; that one unpacks through openZIP and lets CheckIfDownloaded decide from the files on
 * disk. stato_ guards the path: a download starts only from NonInstallato, and failures go through
 * nonRiuscito, which brings it back there. The start screen's port is told of progress and outcome
 * when there is one.
 */
#include "decks/bottone_download_mazzo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include "decks/deck_archive_addresses.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "decks/lista_abilitati.h"
#include "decks/panel_selettore_customizzazione.h"
#include "decks/start_screen_port.h"
#include "engine/device.h"
#include "engine/folder_swap.h"
#include "engine/web_client.h"
#include "net/log_text.h"

namespace scopa {
namespace {

constexpr const char* kMessaggioDownload = "Download del mazzo non riuscito. Controlla la rete e riprova.";
constexpr const char* kMessaggioArchivio = "Il mazzo scaricato non è valido e non è stato installato.";
constexpr const char* kMessaggioIncompleto = "Il mazzo scaricato è incompleto e non è stato installato.";

// Can be null, so callers test it each time they use it.
StartScreenPort* schermata(engine::Device& device) { return device.statics<DeckPorts>().schermata; }

// Puts together the log text, for instance "archive refused: <reason> (entry 3 <name>): <detail>",
// leaving out the entry or the detail when there is none. The entry's name comes from the archive,
// so it passes through net::loggable first.
std::string motivoRifiuto(const engine::ZipExtraction& esito) {
    std::string motivo = std::string("archive refused: ") + engine::describe(esito.refusal);
    if (esito.entry) motivo += " (entry " + std::to_string(*esito.entry) + " " + net::loggable(esito.entryName) + ")";
    if (!esito.detail.empty()) motivo += ": " + esito.detail;
    return motivo;
}

}  // namespace

std::string BottoneDownloadMazzo::descrizione() const {
    return "deck " + std::to_string(id) + " (" + deck_files::cartella(id) + ")";
}

// A deck whose files are already on disk becomes installed here, with no download.
void BottoneDownloadMazzo::Start() {
    ListaAbilitati(device());
    CheckIfDownloaded();
}

// Leaving the page mid-download ends the download with the component's
// sequences; the overlay must not stay up waiting for it.
void BottoneDownloadMazzo::OnDisable() {
    if (stato_ != Stato::Scaricando) return;
    std::error_code ignored;
    std::filesystem::remove(engine::Files::join(RitornaPrepath(device(), id), kArchivio), ignored);
    nonRiuscito("the download was interrupted", "Download del mazzo interrotto.");
}

// Counts the deck's files on disk and, when none is missing, brings the list, the picture, the
// button and the state in line. With a file missing it changes nothing and returns false, leaving
// the failure to the caller.
bool BottoneDownloadMazzo::CheckIfDownloaded() {
    if (deck_files::presenti(RitornaPrepath(device(), id), id) < deck_files::kFileDelMazzo) return false;
    // The range is tested before the cast: a negative id would turn into a huge index.
    if (id >= 0 && id < kVociListaAbilitati) ListaAbilitati(device())[static_cast<std::size_t>(id)] = true;
    if (Immagine && (SpriteScaricato.hasPixels() || !SpriteScaricato.name.empty())) Immagine->picture = SpriteScaricato;
    if (Pulsante) {
        device().world().destroy(*Pulsante);
        // Cleared so that a later call does not destroy the button twice.
        Pulsante = nullptr;
    }
    stato_ = Stato::Installato;
    motivo_.clear();
    // Last, so that listeners find the deck already marked as installed.
    onInstallato.invoke();
    return true;
}

void BottoneDownloadMazzo::AvviaDownload() {
    if (stato_ == Stato::Installato) return;
    // A second download of the same deck would empty the folder under the
    // first and unpack a file still being written.
    if (stato_ == Stato::Scaricando) {
        device().log().info(descrizione() + ": already downloading; tap ignored");
        return;
    }
    // Asked before the folder is emptied: with no connection the files already there stay.
    if (nessunaConnessione(device())) return;
    const std::filesystem::path cartella = RitornaPrepath(device(), id);
    std::error_code error;
    std::filesystem::remove_all(cartella, error);
    // Runs only if the removal worked, so that `error` keeps the first failure. A folder that did
    // not exist is no error for remove_all.
    if (!error) std::filesystem::create_directories(cartella, error);
    if (error) {
        nonRiuscito("cannot empty " + cartella.string() + ": " + error.message(), kMessaggioDownload);
        return;
    }
    engine::removeFoldersLeftBeside(cartella);
    // Set before the sequence starts, because GetText may fail and set the state back to
    // NonInstallato.
    stato_ = Stato::Scaricando;
    motivo_.clear();
    StartCoroutine(GetText(deck_files::cartella(id), engine::Files::join(cartella, kArchivio).string()));
    if (StartScreenPort* port = schermata(device())) port->SetStateDownload(true);
}

engine::Coroutine BottoneDownloadMazzo::GetText(std::string, std::string destinazione) {
    {
        const std::string indirizzo = RitornaPathDownload(device(), id);
        if (indirizzo.empty()) {
            nonRiuscito("no archive address (" + chiaveIndirizzoArchivio(id) + ")", kMessaggioDownload);
            co_return;
        }
        // The archive goes to the file as it arrives, never whole into memory.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(destinazione.c_str(), "wbe"), &std::fclose);
        if (!file) {
            nonRiuscito("cannot write " + destinazione + ": " + std::strerror(errno), kMessaggioDownload);
            co_return;
        }
        bool scritto = true;
        std::FILE* uscita = file.get();
        // A short write clears `scritto`, which is read after the transfer, and the result also
        // goes back to the web client.
        const auto scrivi = [uscita, &scritto](std::span<const std::uint8_t> bytes) {
            scritto = std::fwrite(bytes.data(), 1, bytes.size(), uscita) == bytes.size();
            return scritto;
        };
        // Held by this sequence: the request ends with it, before the file.
        engine::WebTransfer transfer = engine::webClient(device()).send({.url = indirizzo,
                                                                         .timeoutSeconds = kTempoMassimoDownload,
                                                                         .maxResponseBytes = kMassimoArchivio,
                                                                         .onBodyData = scrivi});
        while (!transfer.isDone()) {
            if (StartScreenPort* port = schermata(device())) port->ProgressoDownload(transfer.progress());
            co_await engine::NextFrame{};
        }
        const engine::WebResponse& risposta = transfer.response();
        // Closed by hand because fclose writes out what is still buffered and can fail, on a full
        // disk for instance. release() keeps the pointer from closing the file a second time.
        const bool chiuso = std::fclose(file.release()) == 0;
        if (!risposta.succeeded() || !scritto || !chiuso) {
            std::error_code ignored;
            std::filesystem::remove(destinazione, ignored);
            const std::string motivo = !risposta.succeeded() ? risposta.error : "cannot write " + destinazione;
            nonRiuscito("download from " + engine::urlForLog(indirizzo) + " failed: " + motivo, kMessaggioDownload);
            co_return;
        }
        // Reports once more, since the loop ends without passing on the final progress.
        if (StartScreenPort* port = schermata(device())) port->ProgressoDownload(transfer.progress());
    }
    // Outside the block, so the file and the request are gone before the unpacking starts.
    StartCoroutine(Unzippa(std::move(destinazione)));
}

engine::Coroutine BottoneDownloadMazzo::Unzippa(std::string archivio) {
    // The unpacking below runs in one go within a frame; giving up this one first lets the last
    // progress be drawn.
    co_await engine::NextFrame{};
    const engine::ZipExtraction esito = openZIP(archivio, RitornaPrepath(device(), id));
    if (!esito.ok()) {
        nonRiuscito(motivoRifiuto(esito), kMessaggioArchivio);
        co_return;
    }
    // The archive went with the folder it was downloaded into.
    if (StartScreenPort* port = schermata(device())) port->SetStateDownload(false);
    // An archive can unpack without error and still lack files. What it held then stays in the
    // folder, and the next AvviaDownload empties it.
    if (!CheckIfDownloaded()) {
        const int trovati = deck_files::presenti(RitornaPrepath(device(), id), id);
        nonRiuscito("the archive holds " + std::to_string(trovati) + " of the deck's " +
                        std::to_string(deck_files::kFileDelMazzo) + " files at its root",
                    kMessaggioIncompleto);
        co_return;
    }
    device().log().info(descrizione() + " installed: " + std::to_string(esito.filesWritten) + " files, " +
                        std::to_string(esito.bytesWritten) + " bytes");
    if (PanelSelettoreCustomizzazione* pannello = PanelSelettoreCustomizzazione::Instance(device())) pannello->SnappatoCarta();
}

// Unpacks into a new folder beside the deck's and swaps it in only when the whole archive came out
// well, so a refused archive never leaves a half-filled deck. A failed swap is reported as
// WriteFailed, like a failure to make the folder.
engine::ZipExtraction BottoneDownloadMazzo::openZIP(const std::string& archivio, const std::string& cartella) {
    engine::ZipExtraction esito;
    std::string error;
    const std::filesystem::path temporanea = engine::makeFolderBeside(cartella, error);
    if (temporanea.empty()) {
        esito.refusal = engine::ZipRefusal::WriteFailed;
        esito.detail = error;
        return esito;
    }
    const bool durevole = device().files().durable();
    esito = engine::extractZipSafely(archivio, temporanea, {}, durevole);
    if (esito.ok() && !engine::replaceFolder(temporanea, cartella, error, durevole)) {
        esito.refusal = engine::ZipRefusal::WriteFailed;
        esito.detail = error;
    }
    std::error_code ignored;
    // Covers a refused archive and a failed swap alike, as both leave `esito` not ok.
    if (!esito.ok()) std::filesystem::remove_all(temporanea, ignored);
    return esito;
}

// Takes two texts: `motivo`, kept and logged for the maintainer, and `messaggio`, which goes only
// to the start screen for the player.
void BottoneDownloadMazzo::nonRiuscito(const std::string& motivo, const std::string& messaggio) {
    stato_ = Stato::NonInstallato;
    motivo_ = motivo;
    device().log().warning(descrizione() + ": " + motivo);
    if (StartScreenPort* port = schermata(device())) port->DownloadNonRiuscito(messaggio);
}

}  // namespace scopa
