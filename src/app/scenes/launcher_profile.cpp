/*
 * Builds the account side of the launcher: the profile widget, the leaderboard page and the
 * sign-in window. Each builder creates objects, places them and stores pointers to them in the
 * fields of a component, which works on them from then on. buildProfileWidget has to come before
 * buildLeaderboardPage, which takes the FacebookManager it returns so that both login buttons call
 * the same LoggaInFacebook. It also registers the row templates that the page later names to its
 * PanelClassifica. The page and the sign-in window are left inactive.
 */
#include "app/scenes/launcher_profile.h"

#include <cmath>
#include <memory>

#include "app/scenes/ads_screen.h"
#include "app/scenes/colonna_righe.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "engine/idle.h"
#include "engine/image.h"
#include "engine/ui/input_field.h"
#include "profile/abstract_leaderboard.h"
#include "profile/elemento_classifica.h"
#include "profile/facebook_manager.h"
#include "profile/panel_classifica.h"
#include "profile/playfab.h"
#include "profile/sign_in_dialog.h"
#include "profile/sign_out.h"
#include "shell/panel_iniziale.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// Template names, used both to register the rows and to tell PanelClassifica which ones to use, so
// the two sides cannot drift apart.
constexpr const char* kPrimaRiga = "RigaClassificaPrima";
constexpr const char* kAltreRighe = "RigaClassifica";

// The logged-in look of the login button: a green disc with a white tick.
engine::Picture connectedPicture() {
    constexpr int kSide = 64;
    // Zeroed, so that the pixels the loop skips outside the disc stay fully transparent.
    std::vector<std::uint8_t> pixels(kSide * kSide * 4, 0);
    const auto onTick = [](float x, float y) {
        const auto near = [](float px, float py, float ax, float ay, float bx, float by) {
            // t is the place on the segment nearest to the point, 0 at a and 1 at b. Clamping
            // makes a point past an end measure its distance to that end, which rounds the stroke.
            // For the first stroke, (23, 38) gives t = 100 / 200 = 0.5 and distance 0, so it is
            // tick; (10, 33) gives -0.4, clamped to 0, and distance 8, so it is not.
            const float t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)), 0.0f, 1.0f);
            return std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) < 4.0f;
        };
        // The two strokes share the point (28, 43), so the tick has no gap at its corner.
        return near(x, y, 18, 33, 28, 43) || near(x, y, 28, 43, 47, 22);
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Measured from the pixel's centre, which keeps the disc symmetric: x = 0 gives -31.5
            // and x = 63 gives 31.5. With a radius of 31, the outermost columns stay clear.
            const float dx = x + 0.5f - kSide / 2.0f;
            const float dy = y + 0.5f - kSide / 2.0f;
            if (std::hypot(dx, dy) > kSide / 2.0f - 1.0f) continue;
            // Four bytes a pixel, row after row: x = 2, y = 1 starts at byte (64 + 2) * 4 = 264.
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y * kSide + x) * 4];
            const bool tick = onTick(static_cast<float>(x), static_cast<float>(y));
            pixel[0] = tick ? 255 : 66;
            pixel[1] = tick ? 255 : 168;
            pixel[2] = tick ? 255 : 87;
            pixel[3] = 255;
        }
    }
    return engine::Picture::whole(std::make_shared<const engine::Image>(kSide, kSide, std::move(pixels)), "connesso");
}

// The login button's look once it no longer reacts (the player logged in):
// its picture, the widget's SpriteBottone, whole and without the caption.
class AspettoBottoneLogga : public engine::Component {
public:
    void Update() override {
        if (!daCambiare()) return;
        // Needs no null check: daCambiare() is true only when the object has a Button.
        auto* button = gameObject().getComponent<engine::ui::Button>();
        button->colors.disabled = engine::kWhite;  // a sign of being in, not a greyed-out control
        if (auto* face = gameObject().getComponent<engine::ui::Image>()) {
            // The button is 150 by 48 and the picture 64 by 64, so without this the disc would be
            // stretched into an oval.
            face->preserveAspect = true;
            face->color = engine::kWhite;
        }
        for (engine::GameObject* child : gameObject().children()) child->setActive(false);
        // Ends the work for good: daCambiare() is false from here on, so Update returns at once
        // and updateIdleUntil reports no work.
        done_ = true;
    }
    // Update waits for the button to be switched off.
    double updateIdleUntil(double) const override { return daCambiare() ? engine::kNextFrame : engine::kNoWork; }

private:
    // True from the moment the button is disabled until Update has changed its look once. Without
    // a Button it stays false.
    bool daCambiare() const {
        const auto* button = gameObject().getComponent<engine::ui::Button>();
        return button != nullptr && !button->enabled() && !done_;
    }

    bool done_ = false;
};

// Registers a leaderboard row under `name`. The builder keeps the pointer, not a copy of the
// characters, so `name` must outlive the template, as the constants above do.
void rowTemplate(engine::Device& device, const char* name, engine::Color color) {
    device.templates().add(name, [name, color](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& row = d.createObject(name);
        auto& face = row.addComponent<engine::ui::Image>();
        face.shape = engine::ui::Image::Shape::RoundedRectangle;
        face.cornerRadius = 6.0f;
        face.color = color;
        rect(row);
        auto& element = row.addComponent<ElementoClassifica>();
        element.Posizione = &label(d, "Posizione", row, "", 18.0f, colors::kGold, TextAlign::Right, true);
        // Both anchors lie on the left edge, so the negative right inset is what gives the column
        // its width: the position takes 0 to 56, the picture below 66 to 88, and the name starts
        // at 100.
        rect(element.Posizione->gameObject()).span({0.0f, 0.0f}, {0.0f, 1.0f}, {0, 0}, {-56, 0});
        engine::GameObject& picture = area(d, "icon", row);
        rect(picture).span({0.0f, 0.0f}, {0.0f, 1.0f}, {66, 2}, {-88, 2});
        element.icon = &picture.addComponent<engine::ui::Image>();
        element.icon->color = {1.0f, 1.0f, 1.0f, 0.15f};
        element.icon->preserveAspect = true;
        element.Nome = &label(d, "Nome", row, "", 18.0f, colors::kLight, TextAlign::Left);
        // The name ends at three quarters of the row, where the score's column begins, whatever
        // the row's width.
        rect(element.Nome->gameObject()).span({0.0f, 0.0f}, {0.75f, 1.0f}, {100, 0}, {0, 0});
        element.Punteggio = &label(d, "Punteggio", row, "", 18.0f, colors::kLight, TextAlign::Right, true);
        rect(element.Punteggio->gameObject()).span({0.75f, 0.0f}, {1.0f, 1.0f}, {0, 0}, {12, 0});
        return row;
    });
}

// The profile widget, bottom left: the player's name, the picture and the
// login button.
FacebookManager& buildWidget(engine::Device& device, engine::GameObject& canvas) {
    engine::GameObject& holder = device.createObject("FacebookManager", &canvas);
    // Above the banner's strip at the bottom of the screen.
    rect(holder).span({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, kBannerStrip}, {0.0f, 0.0f});
    FacebookManager& widget = holder.addComponent<FacebookManager>();
    place(label(device, "IlTuoNome", holder, "Il tuo nome", 20.0f, colors::kDim, TextAlign::Left).gameObject(), {0.0f, 0.0f},
          {400, 30}, {24, 62}, {0.0f, 0.0f});
    widget.testo = &label(device, "NomeGiocatore", holder, "", 28.0f, colors::kLight, TextAlign::Left, true);
    place(widget.testo->gameObject(), {0.0f, 0.0f}, {500, 40}, {24, 20}, {0.0f, 0.0f});
    // The frame, not just the picture in it, is handed to the widget as ContainerImmagine, so the
    // border can be hidden together with the picture. It starts hidden.
    engine::GameObject& frame = place(panel(device, "ContainerImmagine", holder), {0.0f, 0.0f}, {64, 64}, {24, 100}, {0.0f, 0.0f});
    engine::GameObject& picture = stretch(area(device, "Immagine", frame), 4.0f);
    widget.Immagine = &picture.addComponent<engine::ui::Image>();
    widget.Immagine->preserveAspect = true;
    frame.setActive(false);
    widget.ContainerImmagine = &frame;
    engine::Ref<FacebookManager> widgetRef(&widget);
    engine::ui::Button& login = button(device, "BottoneLogga", holder, "Accedi",
                                       callOn(widgetRef, &FacebookManager::LoggaInFacebook),
                                       Style::Secondary, 22.0f);
    // Lined up with the picture's frame: that spans 24 to 88 across and 100 to 164 up, the button
    // starts at 100 across and spans 108 to 156 up, so both are centred on 132.
    place(login.gameObject(), {0.0f, 0.0f}, {150, 48}, {100, 108}, {0.0f, 0.0f});
    login.gameObject().addComponent<AspettoBottoneLogga>();
    widget.BottoneLogga = &login.gameObject();
    // The same Image that AspettoBottoneLogga adjusts once the button is disabled.
    widget.ImmagineBottone = login.gameObject().getComponent<engine::ui::Image>();
    widget.SpriteBottone = connectedPicture();
    // The widget also writes the name into a text field, which nothing
    // reads; the name label shows it, so the field stays hidden.
    engine::ui::InputField& name = textField(device, "TestoInput", holder, "");
    name.interactable = false;
    name.gameObject().setActive(false);
    widget.TestoInput = &name;
    return widget;
}

}  // namespace

// Fills the page with two groups, one for a logged-in player and one for a logged-out one, and
// gives both to PanelClassifica. Whatever belongs to only one state must go under its group, or it
// would stay visible in the other. The page's place in PannelliMenu has to remain 1, as its name
// says.
engine::GameObject& buildLeaderboardPage(const LauncherParts& parts, FacebookManager& profile) {
    engine::Device& device = parts.device;
    engine::Ref<FacebookManager> widget(&profile);
    engine::GameObject& page = area(device, "PannelliMenu[1]", parts.canvas);
    page.addComponent<engine::ui::Image>().color = colors::kFelt;  // covers the pages beneath
    PanelClassifica& panel = page.addComponent<PanelClassifica>();
    place(label(device, "Titolo", page, "Classifica", 54.0f, colors::kGold, TextAlign::Center, true).gameObject(), {0.5f, 0.93f},
          {800, 70});
    engine::Text& month = label(device, "MonthYearLabel", page, "", 22.0f, colors::kDim);
    place(month.gameObject(), {0.5f, 0.865f}, {400, 30});
    month.gameObject().addComponent<MonthYearLabel>().label = &month;

    engine::GameObject& loggedIn = area(device, "AttivaSeLoggato", page);
    panel.AttivaSeLoggato = &loggedIn;
    panel.TextSeiTraIPrimi = &label(device, "TextSeiTraIPrimi", loggedIn, "", 28.0f, colors::kLight, TextAlign::Left, true);
    place(panel.TextSeiTraIPrimi->gameObject(), {0.0f, 0.5f}, {360, 40}, {60, 60}, {0.0f, 0.5f});
    panel.TextTuoPunteggio = &label(device, "TextTuoPunteggio", loggedIn, "", 22.0f, colors::kDim, TextAlign::Left);
    place(panel.TextTuoPunteggio->gameObject(), {0.0f, 0.5f}, {380, 36}, {60, 10}, {0.0f, 0.5f});
    engine::GameObject& list = place(area(device, "ParentBottoni", loggedIn), {0.64f, 0.42f}, {720, 520});
    list.addComponent<ColonnaRighe>();
    panel.ParentBottoni = &list;
    // Centred near the middle of the list, and in the logged-in group, so it is hidden along with
    // the list.
    panel.OggettoCaricamento = &spinner(device, loggedIn, {0.64f, 0.45f}, "OggettoCaricamento");

    engine::GameObject& loggedOut = area(device, "AttivaSeSloggato", page);
    panel.AttivaSeSloggato = &loggedOut;
    engine::Text& invite = label(device, "Invito", loggedOut, "Accedi per entrare in classifica e vedere la tua posizione.", 28.0f);
    invite.wrap = true;
    place(invite.gameObject(), {0.5f, 0.55f}, {700, 100});
    place(button(device, "LoggaInFacebook", loggedOut, "Accedi",
                 callOn(widget, &FacebookManager::LoggaInFacebook))
              .gameObject(),
          {0.5f, 0.38f}, {240, 64});

    backButton(parts, page);
    // The panel gets names, not objects: buildProfileWidget must have registered both templates
    // before any row is made from them.
    panel.PrimaRiga = kPrimaRiga;
    panel.AltreRighe = kAltreRighe;
    page.setActive(false);
    return page;
}

void buildSignInScreen(engine::Device& device) {
    engine::GameObject& screen = canvas(device, "SchermoAccesso", 50);
    // Sits on the canvas, not on the window, so the component stays active while the window is
    // hidden.
    SignInDialog& dialog = screen.addComponent<SignInDialog>();
    // Qualified because the local variable `dialog` hides the ui_kit function of that name.
    engine::GameObject& window = ui_kit::dialog(device, "Finestra", screen, {0.0f, 0.0f, 0.0f, 0.7f});
    dialog.Finestra = &window;
    engine::GameObject& box = place(panel(device, "Riquadro", window), {0.5f, 0.5f}, {620, 600});
    dialog.Titolo = &label(device, "Titolo", box, "Accedi", 40.0f, colors::kGold, TextAlign::Center, true);
    place(dialog.Titolo->gameObject(), {0.5f, 0.92f}, {560, 56});
    place(label(device, "Rete", box, "Account Scopa", 20.0f, colors::kDim).gameObject(), {0.5f, 0.845f}, {560, 28});
    // The two name fields have a parent of their own, so that SignInDialog can show or hide them
    // in one step, apart from the e-mail and password.
    engine::GameObject& names = area(device, "RigheRegistrazione", box);
    dialog.CampoNome = &textField(device, "CampoNome", names, "Nome");
    place(dialog.CampoNome->gameObject(), {0.5f, 0.74f}, {500, 52});
    dialog.CampoCognome = &textField(device, "CampoCognome", names, "Cognome");
    place(dialog.CampoCognome->gameObject(), {0.5f, 0.635f}, {500, 52});
    dialog.RigheRegistrazione = &names;
    dialog.CampoEmail = &textField(device, "CampoEmail", box, "E-mail");
    place(dialog.CampoEmail->gameObject(), {0.5f, 0.53f}, {500, 52});
    dialog.CampoPassword = &textField(device, "CampoPassword", box, "Password", 256, true);
    place(dialog.CampoPassword->gameObject(), {0.5f, 0.425f}, {500, 52});
    dialog.Messaggio = &label(device, "Messaggio", box, "", 20.0f, colors::kRed);
    place(dialog.Messaggio->gameObject(), {0.5f, 0.335f}, {560, 30});
    engine::Ref<SignInDialog> dialogRef(&dialog);
    place(button(device, "Accedi", box, "Accedi",
                 callOn(dialogRef, &SignInDialog::Accedi))
              .gameObject(),
          {0.27f, 0.2f}, {230, 60});
    place(button(device, "Registrati", box, "Registrati",
                 callOn(dialogRef, &SignInDialog::Registrati),
                 Style::Secondary)
              .gameObject(),
          {0.73f, 0.2f}, {230, 60});
    place(button(device, "Annulla", box, "Annulla",
                 callOn(dialogRef, &SignInDialog::Annulla),
                 Style::Secondary, 20.0f)
              .gameObject(),
          {0.5f, 0.07f}, {180, 46});
    // Only the window is hidden; the canvas with SignInDialog stays active.
    window.setActive(false);
}

FacebookManager& buildProfileWidget(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    // The launcher scene can be built more than once, for instance on the way back from the
    // failed-connection scene, so an existing client is kept rather than doubled.
    if (Playfab::instance(device) == nullptr) device.createObject("Playfab").addComponent<Playfab>();
    rowTemplate(device, kPrimaRiga, {0.36f, 0.28f, 0.08f, 0.95f});
    rowTemplate(device, kAltreRighe, {0.07f, 0.09f, 0.08f, 0.85f});
    FacebookManager& widget = buildWidget(device, parts.canvas);
    engine::Ref<PanelIniziale> schermata(&parts.schermata);
    // The hooks belong to the device, not to this scene, so each build of the launcher points them
    // at its own start screen.
    device.statics<ProfileHooks>().ShowNoConnection = callOn(schermata, &PanelIniziale::ActivatePanelNoConnection);
    // Captures the device and not `parts`, which is a local of buildLauncherScene and gone by the
    // time this runs.
    parts.schermata.signOut = [&device] { signOut(device); };
    return widget;
}

}  // namespace scopa
