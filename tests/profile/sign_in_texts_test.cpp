// The sign-in screen tells each refusal of the service in its own words, in
// the device's language: through the real services for what a player can
// type, and from the answer's status for what only a service can cause.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>

#include "engine/ui/text.h"
#include "profile/sign_in_dialog.h"
#include "profile/sign_in_texts.h"
#include "profile_fixture.h"

namespace scopa::testing {
namespace {

using ::services::SignInRefusal;

// A loopback port bound but not listening: a connection to it is refused at
// once, while the port stays out of anyone else's hands.
class RefusingPort {
public:
    // Binds to port 0, which lets the system pick a free port, and then asks which one it was.
    // listen is deliberately never called, since that is what makes connections fail.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The braces zero the structure, and the port is left at 0 on purpose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The name is asked for only if the bind worked. If either call fails, port_ keeps its 0,
        // and a test has to check for that before using it.
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            // The system reports the port in network byte order.
            port_ = ntohs(address.sin_port);
        }
    }
    // Closing gives the port back, so the object must outlive every request that is meant to be
    // refused.
    ~RefusingPort() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// One answer of the service and the refusal it must be read as. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct Answer {
    const char* name;
    int status;
    const char* serviceMessage;
    // The service words a password that is too short and one that is too long alike, so only this
    // length tells them apart: 5 gives PasswordTooShort, 300 gives PasswordTooLong.
    std::size_t passwordBytes;
    SignInRefusal refusal;
};

class SignInRefusalOf : public ::testing::TestWithParam<Answer> {};

TEST_P(SignInRefusalOf, TellsWhatThePlayerCanMend) {
    const Answer& a = GetParam();
    EXPECT_EQ(::services::signInRefusalOf(a.status, a.serviceMessage, a.passwordBytes), a.refusal);
}

// Status 0 stands for no answer at all. A 400 is told apart by its message, and one about a field
// the player doesn't type falls back to Refused, as does 413. The usual 9 bytes lie within the
// limits of 8 to 256, so the password plays no part in those cases.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignInRefusalOf,
    ::testing::Values(Answer{"noConnection", 0, "", 9, SignInRefusal::Unreachable},
                      Answer{"wrongPassword", 401, "wrong e-mail address or password", 9, SignInRefusal::WrongCredentials},
                      Answer{"taken", 409, "an account with this e-mail address exists", 9, SignInRefusal::EmailTaken},
                      Answer{"budget", 429, "too many requests", 9, SignInRefusal::TooManyTries},
                      Answer{"email", 400, "email is not an e-mail address", 9, SignInRefusal::BadEmail},
                      Answer{"shortPassword", 400, "password must have 8 to 256 bytes", 5, SignInRefusal::PasswordTooShort},
                      Answer{"longPassword", 400, "password must have 8 to 256 bytes", 300, SignInRefusal::PasswordTooLong},
                      Answer{"firstName", 400, "first_name must have 1 to 50 characters", 9, SignInRefusal::BadFirstName},
                      Answer{"lastName", 400, "last_name must have at most 50 characters", 9, SignInRefusal::BadLastName},
                      Answer{"otherField", 400, "permissions must be public_profile", 9, SignInRefusal::Refused},
                      Answer{"tooLarge", 413, "body over 16384 bytes", 9, SignInRefusal::Refused},
                      Answer{"storage", 500, "the storage failed", 9, SignInRefusal::ServiceFailed}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SignInTexts, EveryRefusalHasItsOwnWordsInBothLanguages) {
    std::set<std::string> seen;
    // Walks the enumeration by number, which relies on its values having no gaps and on
    // ServiceFailed being the last. A refusal added after it would not be visited.
    for (int r = 0; r <= static_cast<int>(SignInRefusal::ServiceFailed); ++r) {
        const auto refusal = static_cast<SignInRefusal>(r);
        const std::string italian = signInRefusalText(refusal, true);
        const std::string english = signInRefusalText(refusal, false);
        EXPECT_FALSE(italian.empty()) << r;
        EXPECT_NE(italian, english) << r;
        // insert reports false when the text is already in the set, that is, when an earlier
        // refusal used the same Italian words.
        EXPECT_TRUE(seen.insert(italian).second) << "two refusals read alike: " << italian;
    }
}

// The dialog as the launcher builds it, reduced to what shows the message.
class SignInDialogTest : public ProfileTest {
protected:
    // Builds the objects, wires the dialog, and only then starts a login, which opens the sign-in
    // screen the dialog belongs to. The returned text is owned by the device and must not be used
    // after the device is stopped.
    engine::Text& openDialog(engine::Device& device) {
        engine::GameObject& screen = device.createObject("SchermoAccesso");
        engine::GameObject& window = device.createObject("Finestra", &screen);
        auto& message = device.createObject("Messaggio", &window).addComponent<engine::Text>();
        SignInDialog& dialog = screen.addComponent<SignInDialog>();
        dialog.Finestra = &window;
        dialog.Messaggio = &message;
        ::services::SocialClient::of(device).Init(nullptr, nullptr);
        ::services::SocialClient::of(device).LogInWithReadPermissions({"public_profile"}, nullptr);
        // One step lets the dialog take notice of the opened screen before anything is submitted.
        device.step(0.02);
        return message;
    }
    // What the dialog says once the service has answered.
    std::string shownAfter(engine::Device& device, const engine::Text& message) {
        const auto& social = ::services::SocialClient::of(device);
        // pump tests its condition before the first step, so this counts on the submit call having
        // set busy already.
        EXPECT_TRUE(pump(device, [&] { return !social.signInScreen().busy; }));
        // The wait ends as soon as busy drops, so one more step gives the dialog the chance to
        // write its message.
        device.step(0.02);
        return message.text;
    }
};

// What is typed into the registration form and the message expected in each language. Two fields
// are strings rather than pointers because some cases build them by length.
struct Typed {
    const char* name;
    const char* first;
    std::string last;
    const char* email;
    std::string password;
    const char* italian;
    const char* english;
};

TEST_F(SignInDialogTest, ShowsItsOwnWordsForEachRefusalOfWhatWasTyped) {
    // This account makes the "taken" case fail and gives the wrong-password login an existing
    // address to fail against.
    signUp("Mario", "Rossi", "mario@example.org");
    // Each case breaks exactly one rule, so the message can come only from that one: 300 bytes
    // exceed the password limit of 256, and 51 letters exceed the last name's 50. None of them
    // creates an account, which is why the same list can run again for the second language.
    const Typed cases[] = {
        {"badEmail", "Anna", "Bianchi", "anna.example.org", "password1", "Questo non è un indirizzo e-mail valido",
         "That is not a valid e-mail address"},
        {"shortPassword", "Anna", "Bianchi", "anna@example.org", "short", "La password deve avere almeno 8 caratteri",
         "The password must have at least 8 characters"},
        {"longPassword", "Anna", "Bianchi", "anna@example.org", std::string(300, 'p'), "La password è troppo lunga",
         "The password is too long"},
        {"noFirstName", "", "Bianchi", "anna@example.org", "password1", "Scrivi un nome di 1-50 caratteri",
         "Enter a first name of 1 to 50 characters"},
        {"longLastName", "Anna", std::string(51, 'b'), "anna@example.org", "password1",
         "Il cognome può avere al massimo 50 caratteri", "The last name may have at most 50 characters"},
        {"taken", "Mario", "Verdi", "mario@example.org", "password1", "Esiste già un account con questa e-mail",
         "An account with this e-mail address already exists"},
    };
    for (const auto language : {engine::SystemLanguage::Italian, engine::SystemLanguage::English}) {
        const bool italian = language == engine::SystemLanguage::Italian;
        // Different names give the two devices separate data folders, so nothing stored by the
        // first reaches the second.
        engine::Device& device = startDevice(italian ? "italiano" : "english", language);
        const engine::Text& message = openDialog(device);
        // The dialog stays open after a refusal, so the cases follow one another without opening
        // it again.
        for (const Typed& c : cases) {
            ::services::SocialClient::of(device).submitRegistration(c.first, c.last, c.email, c.password);
            EXPECT_EQ(shownAfter(device, message), italian ? c.italian : c.english) << c.name;
        }
        ::services::SocialClient::of(device).submitLogin("mario@example.org", "wrongpassword");
        // The password tried here is 13 bytes long and meets the length rule, so the refusal is
        // about the credentials.
        EXPECT_EQ(shownAfter(device, message), italian ? "E-mail o password errati" : "Wrong e-mail address or password");
        // Must come after the last use of message, which refers to a component of this device.
        stopDevice(device);
    }
}

TEST_F(SignInDialogTest, SaysSoWhenTheServiceIsMissingOrCannotBeReached) {
    engine::Device& device = startDevice();
    const engine::Text& message = openDialog(device);
    ::services::servicesConfig(device).baseUrl.clear();
    ::services::SocialClient::of(device).submitLogin("mario@example.org", "password1");
    // Without an address there is no answer to wait for, and a single step is enough for the
    // message to appear.
    device.step(0.02);
    EXPECT_EQ(message.text, "Il servizio di accesso non è disponibile");
    // Stays in scope to the end of the test, so nothing else can take the port and answer on it
    // while the login is tried.
    const RefusingPort closed;
    ASSERT_NE(closed.port(), 0);
    ::services::servicesConfig(device).baseUrl = "http://127.0.0.1:" + std::to_string(closed.port());
    ::services::SocialClient::of(device).submitLogin("mario@example.org", "password1");
    // A refused connection brings no status, and the player is asked to try again, unlike with the
    // missing address above.
    EXPECT_EQ(shownAfter(device, message), "Connessione non riuscita, riprova");
}

}  // namespace
}  // namespace scopa::testing
