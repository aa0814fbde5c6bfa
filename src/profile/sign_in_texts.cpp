/*
 * Turns a refusal code, or the waiting state, into one line for the player in Italian or English.
 * Both functions depend on their arguments alone, so the caller chooses the language and may ask
 * again on every update.
 */
#include "profile/sign_in_texts.h"

namespace scopa {

std::string signInRefusalText(::services::SignInRefusal refusal, bool italian) {
    using ::services::SignInRefusal;
    const auto say = [italian](const char* it, const char* en) { return std::string(italian ? it : en); };
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a refusal added without a text.
    switch (refusal) {
        case SignInRefusal::NoService:
            return say("Il servizio di accesso non è disponibile", "The sign-in service is not available");
        case SignInRefusal::Unreachable:
            return say("Connessione non riuscita, riprova", "Could not connect, try again");
        case SignInRefusal::WrongCredentials:
            return say("E-mail o password errati", "Wrong e-mail address or password");
        case SignInRefusal::EmailTaken:
            return say("Esiste già un account con questa e-mail", "An account with this e-mail address already exists");
        case SignInRefusal::TooManyTries:
            return say("Troppi tentativi, riprova fra poco", "Too many attempts, try again in a moment");
        case SignInRefusal::BadEmail:
            return say("Questo non è un indirizzo e-mail valido", "That is not a valid e-mail address");
        case SignInRefusal::PasswordTooShort:
            // The figure 8 is only wording here: no length is checked in this function, so the
            // text has to agree with the rule that yields PasswordTooShort.
            return say("La password deve avere almeno 8 caratteri", "The password must have at least 8 characters");
        case SignInRefusal::PasswordTooLong:
            return say("La password è troppo lunga", "The password is too long");
        case SignInRefusal::BadFirstName:
            return say("Scrivi un nome di 1-50 caratteri", "Enter a first name of 1 to 50 characters");
        case SignInRefusal::BadLastName:
            return say("Il cognome può avere al massimo 50 caratteri", "The last name may have at most 50 characters");
        case SignInRefusal::Refused:
            return say("Il servizio non ha accettato questi dati", "The service did not accept these details");
        case SignInRefusal::ServiceFailed:
            return say("Il servizio di accesso non risponde, riprova più tardi",
                       "The sign-in service is not answering, try again later");
    }
    // Reached only for a value outside the cases above; the message is then empty.
    return {};
}

std::string signInWaitingText(bool italian) { return italian ? "Attendere..." : "Please wait..."; }

}  // namespace scopa
