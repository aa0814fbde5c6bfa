/*
 * Turns the outcome of a falsetta into the sentence shown to one player, in Italian or in English.
 */
#include "match/falsetta_messages.h"

namespace scopa {

// A challenged falsetta has separate outcomes for the player who laid the card and the one who
// decided, because "you" and "the opponent" swap between them. Any language other than Italiano
// gets the English text.
std::string StringaRispostaBluff(RispostaBluff risposta, LinguaMessaggi lingua) {
    const bool it = lingua == LinguaMessaggi::Italiano;
    switch (risposta) {
        case RispostaBluff::Fidato: return it ? "L'avversario si è fidato" : "The opponent trusted you";
        case RispostaBluff::ScopertaPerChiCala:
            return it ? "L'avversario non si fida, la carta era falsetta, carte su tavolo e PUNTI A LUI"
                      : "The opponent does not trust, the card was 'falsetta', cards on the table and POINTS TO THE "
                        "OPPONENT";
        case RispostaBluff::ConfermataPerChiCala:
            return it ? "L'avversario non si fida, la carta NON era falsetta, PUNTI E CARTE A TE"
                      : "The opponent does not trust, the card was NOT 'falsetta', POINTS AND CARDS TO YOU";
        // The decider's view of ConfermataPerChiCala: the doubt was wrong, so the other side keeps
        // points and cards.
        case RispostaBluff::ConfermataPerChiDecide:
            return it ? "La carta NON era falsetta, PUNTI E CARTE ALL'AVVERSARIO"
                      : "The card was NOT 'falsetta', POINTS AND CARDS TO THE OPPONENT";
        case RispostaBluff::ScopertaPerChiDecide:
            return it ? "La carta era falsetta, carte sul tavolo e PUNTI A TE"
                      : "The card was 'falsetta', cards on the table and POINTS TO YOU";
    }
    // Reached only by a value outside the enumerators above, which yields an empty text.
    return {};
}

}  // namespace scopa
