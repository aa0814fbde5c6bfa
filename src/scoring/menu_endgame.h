#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/system_language.h"
#include "engine/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scoring/end_game_count.h"

namespace scopa {

// The rematch status line follows the device language alone.
std::string TestoRichiestaInviata(engine::SystemLanguage language);
std::string TestoRichiestaRifiutata(engine::SystemLanguage language);

// The results panel. Activating its object (CardsManager::EndGame) opens
// it: the panel scores the finished game from the table state, shows the
// breakdown row by row, names the outcome and adds the local player's
// points to the running total. Each device scores from its own point of
// view, so the "Master" column is always the local player's.
//
// The scene builds the panel's object inactive, so that it opens only when
// the game ends.
class MenuEndgame : public engine::Component {
public:
    static constexpr float kPrimoRetry = 1.2f;
    static constexpr float kRetrySuccessivi = 0.5f;
    static constexpr float kSecondiRivincita = 8.0f;

    // Scene content.
    engine::Ref<engine::GameObject> Container;
    std::vector<engine::Ref<engine::GameObject>> ToReableAtStart;
    engine::Ref<engine::Text> MainText;
    // Index ScoreRow: coins, primiera, settebello, cards, scope, total.
    std::array<engine::Ref<engine::Text>, kScoreRows> MasterPoints;
    std::array<engine::Ref<engine::Text>, kScoreRows> OpponentPoints;
    engine::Ref<engine::Text> MasterName;
    engine::Ref<engine::Text> OpponentName;
    engine::Ref<engine::ui::Image> ImmgineTotaleMaster;
    engine::Ref<engine::ui::Image> ImmgineTotaleOpponent;
    engine::Picture SpriteVittoria;
    engine::Picture SpriteSconfitta;
    // Index GameOutcome: win, loss, draw.
    std::array<engine::Picture, 3> StatoBox;
    engine::Ref<engine::ui::Image> ImmagineBox;
    engine::Ref<engine::Text> TextMasterBluff;
    engine::Ref<engine::Text> TextOpponenBluff;
    // The falsetta-points row, shown only in the falsetta mode.
    std::vector<engine::Ref<engine::GameObject>> GameobjectBluff;
    engine::Ref<engine::Text> TextRichiestaRivincita;

    // The column totals of the last filling.
    int puntiMaster = 0;
    int puntiOpponent = 0;
    // Rematch countdown, running while attivaContdown is set.
    float clontaDown = 0.0f;
    bool attivaContdown = false;
    // Seconds before ActualParti is started again if the panel's body is
    // still hidden by then.
    float contaretryMeny = kPrimoRetry;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

    // Fills the whole panel from the table state and returns the points to
    // add to the running total: the local total times 100. When filling
    // fails (no table state, for one) it abandons the match and returns 0.
    int InizializzaMenu();
    // Bound to the rematch control, beside the rematch request itself.
    void RichiediRivincita();

private:
    engine::Coroutine ActualParti();
    void PassoProtetto(std::string_view diagnostica, const std::function<void()>& passo);
    int RiempiPannello();
    void ScriviNomi();
    void MostraRisultato(const EndGameCount& conto);
    void ContaRetry(float dt);
    void ContaRivincita(float dt);
    bool containerNascosto() const;

    // The retry may run ActualParti more than once per opening; the game's
    // points must still reach the running total once.
    bool puntiAggiunti_ = false;
};

}  // namespace scopa
