#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "services/player_service_client.h"

namespace scopa {

// The leaderboard page of the start screen: for a logged-in player the
// players around them on "total_score", with places, names, scores and
// pictures, and two lines telling the player's own standing; the logged-out
// content otherwise. Everything is rebuilt each time it is shown.
class PanelClassifica : public engine::Component {
public:
    engine::Ref<engine::GameObject> OggettoCaricamento;
    int DaVedereInTop = 20;
    int DaVedereCaricare = 100;
    engine::Ref<engine::Text> TextSeiTraIPrimi;
    engine::Ref<engine::Text> TextTuoPunteggio;
    engine::Ref<engine::GameObject> AttivaSeLoggato;
    engine::Ref<engine::GameObject> AttivaSeSloggato;
    // Names of the row templates: the list's first row, and the others.
    std::string PrimaRiga;
    std::string AltreRighe;
    engine::Ref<engine::GameObject> ParentBottoni;

    void OnEnable() override;

    void GetMyID();
    void GetUserProperties(const std::string& playFabId);
    void GetStatistics();
    void AggiornaClassifica();
    void AggiornaTuoPunteggio();
    void PostElaborazione();

private:
    engine::Coroutine ChiediAlProssimoFrame();
    void riempi(const std::vector<::services::PlayerLeaderboardEntry>& entries, const std::string& playFabId);
    void creaRiga(const ::services::PlayerLeaderboardEntry& entry, bool first, bool withPicture);
    bool italiano() const;
    void logError(const std::string& what, const ::services::ServiceError& error);
};

}  // namespace scopa
