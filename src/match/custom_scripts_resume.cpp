// After a lost link has come back: both devices compare what their calls have
// made of the match, and a difference ends it rather than play on apart.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "net/call_session.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"
#include "table/card_properties.h"

namespace scopa {
namespace {

// The fields of a snapshot, in order, seen from the master's side; the log
// line of a difference names the first one.
constexpr std::array<const char*, 12> kCampi{
    "table",  "master's hand", "guest's hand",  "deck",   "master's pile",           "guest's pile",
    "master's scope", "guest's scope", "master's falsetta points", "guest's falsetta points", "turn", "move log",
};

// FNV-1a over 32-bit values.
class Impronta {
public:
    void add(std::int64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= static_cast<std::uint32_t>(value >> (8 * byte)) & 0xffu;
            hash_ *= 16777619u;
        }
    }
    void add(const std::vector<CardId>& carte) {
        add(static_cast<std::int64_t>(carte.size()));
        for (const CardId c : carte) add(c);
    }
    std::int32_t value() const { return static_cast<std::int32_t>(hash_); }

private:
    std::uint32_t hash_ = 2166136261u;
};

std::int32_t impronta(const std::vector<CardId>& carte) {
    Impronta h;
    h.add(carte);
    return h.value();
}

// Where a card lies in a hand or on the table does not matter to the game.
std::int32_t improntaInsieme(std::vector<CardId> carte) {
    std::ranges::sort(carte);
    return impronta(carte);
}

}  // namespace

bool CustomScripts::StatoAssestato() const {
    const CardsManager* stato = CardsManager::Instance(device());
    if (!stato || !carteInizializzate()) return false;
    // Anything still under way changes the state without a call: a deal
    // being prepared or laid out, a move's cards and scopa check, a falsetta
    // being resolved, points in flight, the end-of-game sweep.
    if (avvioInCorso_ || inAnimationDaiCarte || !scopaControllata_ || risoluzione_) return false;
    if (stato->PuntiInArrivo > 0 || !CardProperties::NessunaCartaInMovimento(device())) return false;
    return !(UltimaGiocata() && !stato->gameEnded);
}

std::vector<std::int32_t> CustomScripts::Istantanea() const {
    const CardsManager& stato = *CardsManager::Instance(device());
    const bool sonoMaster = IsMasterClient();
    const auto& diMaster = [&](const std::vector<CardId>& mie, const std::vector<CardId>& sue) -> const auto& {
        return sonoMaster ? mie : sue;
    };
    const auto& diOspite = [&](const std::vector<CardId>& mie, const std::vector<CardId>& sue) -> const auto& {
        return sonoMaster ? sue : mie;
    };
    const auto perMaster = [&](int mio, int suo) { return sonoMaster ? mio : suo; };
    const auto perOspite = [&](int mio, int suo) { return sonoMaster ? suo : mio; };

    // The other device keeps no deck: both count the cards not yet seen,
    // and none before the first deal.
    const std::size_t viste = stato.CarteMaster.size() + stato.CarteOpponent.size() + stato.CarteTavolo.size() +
                              stato.VinteCarteMaster.size() + stato.VinteCarteOpponent.size();
    const std::int32_t mazzo = sonoMaster ? static_cast<std::int32_t>(stato.CarteMazzoRimanenti.size())
                                          : (viste == 0 ? 0 : static_cast<std::int32_t>(kCarteNelMazzo - viste));

    // The turn counter is the game's from its opening table on; before it,
    // each device's still counts the game it last played.
    Impronta turno;
    if (inizioLog_) turno.add(statics(device()).TurnoNumero);
    turno.add(turnoDelMaster_ ? (*turnoDelMaster_ ? 1 : 0) : -1);

    Impronta mosse;
    const std::vector<ConstantMoves>& log = device().statics<ConstantVariables>().ListaMosse;
    const std::size_t inizio = std::min(inizioLog_.value_or(log.size()), log.size());
    for (std::size_t i = inizio; i < log.size(); ++i) {
        const ConstantMoves& m = log[i];
        mosse.add(static_cast<int>(m.idMossa));
        mosse.add((m.IsMyMove == sonoMaster ? 1 : 0) | (m.isbluff ? 2 : 0));
        mosse.add(m.turno);
        mosse.add(m.ListaCarte);
    }

    return {
        improntaInsieme(stato.CarteTavolo),
        improntaInsieme(diMaster(stato.CarteMaster, stato.CarteOpponent)),
        improntaInsieme(diOspite(stato.CarteMaster, stato.CarteOpponent)),
        mazzo,
        impronta(diMaster(stato.VinteCarteMaster, stato.VinteCarteOpponent)),
        impronta(diOspite(stato.VinteCarteMaster, stato.VinteCarteOpponent)),
        perMaster(stato.ScopeMaster, stato.ScopeOpponent),
        perOspite(stato.ScopeMaster, stato.ScopeOpponent),
        perMaster(stato.PuntiBluffMaster, stato.PuntiBluffOpponent),
        perOspite(stato.PuntiBluffMaster, stato.PuntiBluffOpponent),
        turno.value(),
        mosse.value(),
    };
}

engine::Coroutine CustomScripts::ConfrontaDopoRipresa() {
    // Once a resume has begun a comparison, each point the state settles at
    // is offered, until both sides have met at one of them.
    std::pair<int, int> offerto{-1, -1};
    while (true) {
        co_await engine::WaitUntil{[this, &offerto] {
            return sessione_ && sessione_->checking() && sessione_->point() != offerto && StatoAssestato();
        }};
        offerto = sessione_->point();
        sessione_->offerSnapshot(Istantanea());
    }
}

void CustomScripts::EsitoConfronto(std::optional<std::size_t> differenza) {
    if (!differenza) {
        device().log().info("after the link came back both devices hold the same match");
        return;
    }
    const std::string campo = *differenza < kCampi.size() ? kCampi[*differenza] : "snapshot length";
    Abbandona("errore ripresa partita",
              "after the link came back the two devices hold different matches: first in the " + campo);
}

}  // namespace scopa
