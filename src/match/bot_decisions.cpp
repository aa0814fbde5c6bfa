#include "match/bot_decisions.h"

#include "match/capture_options.h"
#include "match/falsetta_claim.h"

namespace scopa {
namespace {

// Below these draws (from 1 to 100) the bot covers whatever it plays, or
// claims a set of table cards without looking at its card at all.
constexpr int kSogliaFalsettaCoperta = 30;
constexpr int kSogliaFalsettaPura = 30;
// A further table card joins a pure claim on a draw above this (0 to 100).
constexpr int kSogliaCartaNelClaim = 60;
// A genuine capture is covered on a draw above this (0 to 100).
constexpr int kSogliaPresaCoperta = 35;
// After this many trusts in a row the next decision is a challenge.
constexpr int kFiducieMassime = 3;
constexpr int kSogliaFiducia = 50;

// Claims the first table card and, one by one, those that a draw lets in
// while the claim stays worth 10 or less.
std::vector<CardId> claimPuro(std::span<const CardId> tavolo, const EstrazioneBot& estrai) {
    std::vector<CardId> claim{tavolo.front()};
    int somma = RitornaValoreCarta(tavolo.front());
    for (std::size_t i = 1; i < tavolo.size(); ++i) {
        const int valore = RitornaValoreCarta(tavolo[i]);
        if (estrai(0, 100) > kSogliaCartaNelClaim && somma + valore <= kMassimoClaim) {
            claim.push_back(tavolo[i]);
            somma += valore;
        }
    }
    return claim;
}

}  // namespace

MossaBot ScegliMossaBot(std::span<const CardId> mano, std::span<const CardId> tavolo, bool modalitaFalsetta,
                        float percentualeSuccesso, const EstrazioneBot& estrai) {
    bool falsetta = false;
    if (modalitaFalsetta) {
        falsetta = estrai(1, 100) < kSogliaFalsettaCoperta;
        if (estrai(1, 100) < kSogliaFalsettaPura && !tavolo.empty()) {
            // The played card is not compared with the claim: it is true only
            // by chance.
            return MossaBot{mano.front(), claimPuro(tavolo, estrai), true};
        }
    }
    const OpzioniPresa opzioni = OpzioniDiPresa(mano, tavolo);
    std::optional<std::size_t> scelta = MigliorOpzione(opzioni);
    if (!scelta) return MossaBot{mano.front(), std::nullopt, false};

    if (percentualeSuccesso <= static_cast<float>(estrai(0, 99))) {
        scelta = static_cast<std::size_t>(estrai(0, static_cast<int>(opzioni.size()) - 1));
    }
    if (modalitaFalsetta && estrai(0, 100) > kSogliaPresaCoperta) falsetta = true;
    return MossaBot{opzioni.carteMano[*scelta], opzioni.combinazioni[*scelta], falsetta};
}

bool BotSiFida(int& IAFidato, int estratto) {
    if (IAFidato >= kFiducieMassime) {
        IAFidato = 0;
        return false;
    }
    if (estratto > kSogliaFiducia) {
        ++IAFidato;
        return true;
    }
    return false;
}

}  // namespace scopa
