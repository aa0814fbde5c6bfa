#include "scoring/running_total.h"

#include <string>

#include "engine/device.h"
#include "rules/cards_manager.h"
#include "scoring/results_hooks.h"

namespace scopa {

void LoadScore(engine::Device& device) {
    CardsManager::statics(device).TotalScore = device.prefs().getInt(kTotalScoreKey, 0);
}

void AddScore(engine::Device& device, int toAdd) {
    if (device.prefs().getString(kNomeUtenteKey).empty()) return;
    if (const auto& post = device.statics<ResultsHooks>().AddPoints) post(toAdd);
    // The stored total is the truth: reading it first means a table that
    // never ran LoadScore cannot overwrite the player's total with this
    // game's points alone.
    LoadScore(device);
    int& total = CardsManager::statics(device).TotalScore;
    total += toAdd;
    device.prefs().setInt(kTotalScoreKey, total);
    device.prefs().save();
}

void RunningTotalLoader::Start() { LoadScore(device()); }

}  // namespace scopa
