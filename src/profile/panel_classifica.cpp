/*
 * Fills a leaderboard page through a chain of service requests, each started from the answer to
 * the one before: account id, entries around that id, then rows and standing lines in riempi. When
 * the player is not among the entries, a further request for the statistics supplies the second
 * line. Requests are tied to the component's lifetime, and a failure ends the chain in logError.
 * PostElaborazione is a separate way in, which builds rows from PlayfabManager's cache without a
 * request.
 */
#include "profile/panel_classifica.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "profile/classifica_texts.h"
#include "profile/elemento_classifica.h"
#include "profile/playfab_manager.h"
#include "profile/profile_prefs.h"
#include "scoring/running_total.h"

namespace scopa {

bool PanelClassifica::italiano() const { return device().facts().systemLanguage() == engine::SystemLanguage::Italian; }

void PanelClassifica::OnEnable() {
    if (TextSeiTraIPrimi) TextSeiTraIPrimi->text.clear();
    if (TextTuoPunteggio) TextTuoPunteggio->text.clear();
    if (OggettoCaricamento) OggettoCaricamento->setActive(true);
    auto& rows = ElementoClassifica::ListaBottoni(device());
    // Each reference is erased even when its row is already gone, so the loop ends with an empty
    // list whatever it held.
    while (!rows.empty()) {
        if (rows.front()) device().destroy(*rows.front());
        rows.erase(rows.begin());
    }
    // Being logged in is judged by the stored user name, not by the service session, so the
    // requests that follow can still fail.
    const bool loggedIn = !device().prefs().getString(kNomeUtenteKey).empty();
    if (AttivaSeLoggato) AttivaSeLoggato->setActive(loggedIn);
    if (AttivaSeSloggato) AttivaSeSloggato->setActive(!loggedIn);
    if (loggedIn) StartCoroutine(ChiediAlProssimoFrame());
}

engine::Coroutine PanelClassifica::ChiediAlProssimoFrame() {
    // Puts the first request off until the coroutine resumes, instead of sending it from within
    // OnEnable.
    co_await engine::WaitSeconds{0};
    GetMyID();
}

// The id comes first because riempi needs it to recognise the player's own entry.
void PanelClassifica::GetMyID() {
    ::services::PlayerServiceClient::of(device()).GetAccountInfo(
        lifetime(), [this](const ::services::AccountInfo& account) { GetUserProperties(account.PlayFabId); },
        [this](const ::services::ServiceError& error) { logError("account", error); });
}

// Asks for DaVedereCaricare entries, while riempi builds rows for no more than DaVedereInTop. With
// the defaults of 100 and 20, a player at index 50 gets the standing lines but no row. The id is
// captured by value, since the reference may not last until the answer.
void PanelClassifica::GetUserProperties(const std::string& playFabId) {
    ::services::PlayerServiceClient::of(device()).GetLeaderboardAroundPlayer(
        kTotalScoreStatistic, playFabId, DaVedereCaricare, lifetime(),
        [this, playFabId](const std::vector<::services::PlayerLeaderboardEntry>& entries) { riempi(entries, playFabId); },
        [this](const ::services::ServiceError& error) { logError("leaderboard around the player", error); });
}

void PanelClassifica::riempi(const std::vector<::services::PlayerLeaderboardEntry>& entries, const std::string& playFabId) {
    std::optional<std::size_t> mine;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].PlayFabId == playFabId) mine = i;  // the last one wins
    }
    // The first-row template goes to index 0 of the answer, whatever place that entry holds.
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(DaVedereInTop); ++i) creaRiga(entries[i], i == 0, true);
    const bool italian = italiano();
    if (!mine) {
        if (TextSeiTraIPrimi) TextSeiTraIPrimi->text = notFoundLine(italian);
        if (TextTuoPunteggio) TextTuoPunteggio->text.clear();
        // The loading indicator is left on here; the answer to this request turns it off.
        GetStatistics();
        return;
    }
    const auto& me = entries[*mine];
    // Position counts from zero, so an entry at position 0 is told as place 1.
    const StandingLines lines = standingLines(me.Position + 1, me.StatValue, italian);
    if (OggettoCaricamento) OggettoCaricamento->setActive(false);
    if (TextSeiTraIPrimi) TextSeiTraIPrimi->text = lines.first;
    if (TextTuoPunteggio) TextTuoPunteggio->text = lines.second;
}

void PanelClassifica::creaRiga(const ::services::PlayerLeaderboardEntry& entry, bool first, bool withPicture) {
    engine::GameObject* row = device().instantiate(first ? PrimaRiga : AltreRighe);
    // Without a row object the entry is skipped, and the caller goes on with the next one.
    if (row == nullptr) return;
    if (ParentBottoni) row->setParent(ParentBottoni.get(), false);
    auto* element = row->getComponent<ElementoClassifica>();
    if (element == nullptr) {
        device().log().warning("leaderboard panel: the row template has no ElementoClassifica");
        return;
    }
    // A player without a display name is shown by the service's player id.
    const std::string name = entry.DisplayName.value_or(entry.PlayFabId);
    const std::string place = std::to_string(entry.Position + 1);
    const std::string score = std::to_string(entry.StatValue);
    if (withPicture) {
        element->Init(place, name, score, entry.Profile.AvatarUrl);
    } else {
        element->Init(place, name, score);
    }
}

void PanelClassifica::GetStatistics() {
    ::services::PlayerServiceClient::of(device()).GetPlayerStatistics(
        std::nullopt, lifetime(),
        [this](const std::vector<::services::StatisticValue>& values) {
            // Kept optional so that a missing statistic differs from a score of 0: the first gets
            // noScoreLines, the second an ordinary scoreLine. When a total is found the first line
            // is not touched, so the not-found line set by riempi stays above the score.
            std::optional<long long> total;
            for (const auto& value : values) {
                if (value.StatisticName == kTotalScoreStatistic) total = value.Value;
            }
            // Either way the answer is in: a wheel still turning would read
            // as a list that never comes.
            if (OggettoCaricamento) OggettoCaricamento->setActive(false);
            if (!total) {
                const StandingLines lines = noScoreLines(italiano());
                if (TextSeiTraIPrimi) TextSeiTraIPrimi->text = lines.first;
                if (TextTuoPunteggio) TextTuoPunteggio->text = lines.second;
                return;
            }
            if (TextTuoPunteggio) TextTuoPunteggio->text = scoreLine(*total, italiano());
        },
        [this](const ::services::ServiceError& error) { logError("statistics", error); });
}

void PanelClassifica::AggiornaClassifica() { GetMyID(); }

// Refreshes the second line alone, with the bare number and no wording around it. It asks for the
// one statistic by name, so the first value is taken, and an empty answer shows 0.
void PanelClassifica::AggiornaTuoPunteggio() {
    ::services::PlayerServiceClient::of(device()).GetPlayerStatistics(
        std::vector<std::string>{kTotalScoreStatistic}, lifetime(),
        [this](const std::vector<::services::StatisticValue>& values) {
            if (TextTuoPunteggio) TextTuoPunteggio->text = std::to_string(values.empty() ? 0 : values.front().Value);
        },
        [this](const ::services::ServiceError& error) { logError("statistics", error); });
}

void PanelClassifica::PostElaborazione() {
    const auto& data = PlayfabManager::of(device()).LeaderboardData;
    const auto it = data.find(kTotalScoreStatistic);
    // Looked up with find, so a statistic not yet cached adds no rows instead of raising an error
    // as GetLeaderboard does.
    if (it == data.end()) return;
    // Every cached entry gets a row, without the DaVedereInTop limit, and none is given a picture
    // address.
    for (std::size_t i = 0; i < it->second.size(); ++i) creaRiga(it->second[i], i == 0, false);
}

void PanelClassifica::logError(const std::string& what, const ::services::ServiceError& error) {
    // The loading indicator stays and the lines stay empty: only the log says it.
    device().log().warning("leaderboard panel: " + what + " failed (" + std::to_string(error.status) + "): " + error.message);
}

}  // namespace scopa
