/*
 * Carries each card from where it is to where the match wants it, spread over frames, and drops
 * off the frame loop once nothing would change. Callers write targets at once or through
 * coroutines that sleep on a countdown and then write them; Update reads those targets and rocks,
 * holds or glides the card. Two per-device lists tie the cards together: one reaches their
 * countdowns, the other tells the match whether something still travels. Whatever changes a target
 * or a look has to call sveglia, because a settled card has paused its own updates.
 */
#include "table/card_properties.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "table/orientations.h"
#include "table/table_hud.h"

namespace scopa {
namespace {

// Close enough to snap: a card this near its target is put exactly on it.
constexpr float kSnapTolerance = 0.2f;
constexpr float kAttesaTocco = 5.0f;
// How far a chosen card's body rises towards the camera.
constexpr engine::Vector3 kCorpoSollevato{0.0f, 0.0f, -1.0f};
constexpr engine::Vector3 kCorpoAppoggiato{0.0f, 0.0f, 0.0f};

CardPropertiesStatics& statics(engine::Device& device) { return device.statics<CardPropertiesStatics>(); }

bool contains(const std::vector<engine::Ref<CardProperties>>& list, const CardProperties* card) {
    return std::any_of(list.begin(), list.end(), [card](const auto& entry) { return entry.get() == card; });
}

}  // namespace

// The card's present pose becomes its target, so the first glide leaves it where the scene put it.
// The search keeps one entry per card even if Start runs again.
void CardProperties::Start() {
    destination = transform().position();
    Angledestination = transform().rotation();
    auto& cards = statics(device()).CardsList;
    if (!contains(cards, this)) cards.emplace_back(this);
}

void CardProperties::OnDestroy() {
    std::erase_if(statics(device()).CardsList, [this](const auto& entry) { return !entry || entry.get() == this; });
}

void CardProperties::Update() {
    // A look turns the card without touching Angledestination. If resting_ survived it, glide
    // would take its shortcut after the release and leave the card at the look's angle.
    if (AttivaAnimazioneSelezione != AnimazioneSelezione::Nessuna) resting_ = false;
    switch (AttivaAnimazioneSelezione) {
        case AnimazioneSelezione::Scelta: break;  // a chosen card holds still until released
        case AnimazioneSelezione::Candidata: rock(); break;
        case AnimazioneSelezione::Nessuna: glide(); break;
    }
    if (fermo()) pauseUpdates();
}

double CardProperties::updateIdleUntil(double frameStep) const {
    if (AttivaAnimazioneSelezione != AnimazioneSelezione::Nessuna || !inListaAnimazioni_) return engine::kNoWork;
    // At rest already: the next Update takes it off the list.
    if (resting_ && destination == restPosition_ && Angledestination == restRotation_) return engine::kNextFrame;
    const double stepLength = velMovimento * static_cast<float>(frameStep);
    if (!(stepLength > 0.0)) return engine::kNoWork;
    // Each frame brings it a step closer along a straight line, and it stays
    // on the list while it starts a frame farther than the snap distance:
    // the k-th frame from now starts k - 1 steps closer. The margins allow
    // for the rounding of the steps, far below a thousandth of one.
    const double distance = engine::distance(transform().position(), destination);
    // At 45 units per second and 1/60 s frames a step is 0.75. From 3 units away, 2.799 / 0.75075
    // is about 3.73, rounded up to 4 steps, plus the frame that snaps: the wake-up falls 5 frames
    // ahead. Those frames start at distances 3, 2.25, 1.5, 0.75 and 0, and only the fifth is
    // within 0.2.
    const double stepsOutside = (distance - kSnapTolerance - 1e-3) / (stepLength * 1.001);
    if (stepsOutside <= 0.0) return engine::kNextFrame;
    return time().time + (std::ceil(stepsOutside) + 1.0) * frameStep;
}

void CardProperties::skipUpdates(int frames, double) {
    for (int i = 0; i < frames && !updatesPaused(); ++i) Update();
}

bool CardProperties::fermo() const {
    switch (AttivaAnimazioneSelezione) {
        case AnimazioneSelezione::Scelta: return true;
        case AnimazioneSelezione::Candidata: return false;
        case AnimazioneSelezione::Nessuna: break;
    }
    return resting_ && !inListaAnimazioni_ && destination == restPosition_ && Angledestination == restRotation_;
}

// Swings between the two tilts that AvantiAnimazioneSceglimi picks from. At 150 degrees per second
// and 60 frames a second a step is 2.5 degrees, so the 20 degrees between the ends take about 8
// steps, and one more frame to snap and reverse.
void CardProperties::rock() {
    const engine::Quaternion target = engine::eulerToQuaternion(FacciaTavoloAnimazione(AvantiAnimazioneSceglimi));
    const engine::Quaternion current = transform().rotation();
    if (engine::angle(current, target) <= kSnapTolerance) {
        transform().setRotation(target);
        AvantiAnimazioneSceglimi = !AvantiAnimazioneSceglimi;
        return;
    }
    const float step = velAnimazioneRotazione * static_cast<float>(time().deltaTime);
    transform().setRotation(engine::rotateTowards(current, target, step));
}

void CardProperties::glide() {
    // A resting card put on the list for a delayed move drops off it here while the delay runs;
    // DelayDestination lists it again when the move begins.
    if (resting_ && destination == restPosition_ && Angledestination == restRotation_) {
        esceDaListaAnimazioni();
        return;
    }
    const float dt = static_cast<float>(time().deltaTime);
    const engine::Vector3 position = transform().position();
    bool arrived = false;
    if (engine::distance(position, destination) > kSnapTolerance) {
        transform().setPosition(engine::moveTowards(position, destination, velMovimento * dt));
    } else {
        transform().setPosition(destination);
        // Only the position counts for the list: the card leaves it here even if it is still
        // turning.
        esceDaListaAnimazioni();
        arrived = true;
    }

    // Called on its own line because arrived && turn(dt) would skip the turn until the card had
    // arrived.
    const bool turned = turn(dt);
    resting_ = arrived && turned;
    restPosition_ = destination;
    restRotation_ = Angledestination;
}

bool CardProperties::turn(float dt) {
    // Snapped last frame and nothing the turn reads has changed since: the
    // snap would write the very rotation that is already there.
    const engine::Transform* parent = transform().parent();
    const engine::Quaternion parentRotation = parent ? parent->rotation() : glm::identity<engine::Quaternion>();
    // The parent's rotation is compared too, since a turned parent carries the card with it: the
    // local rotation stays equal while the world rotation no longer matches the target.
    if (snapped_ && snapped_->target == Angledestination && snapped_->local == transform().localRotation() &&
        snapped_->parentRotation == parentRotation) {
        return true;
    }
    snapped_.reset();
    const engine::Quaternion rotation = transform().rotation();
    if (engine::angle(rotation, Angledestination) > kSnapTolerance) {
        transform().setRotation(engine::rotateTowards(rotation, Angledestination, velRotazione * dt));
        return false;
    }
    transform().setRotation(Angledestination);
    snapped_ = Snap{Angledestination, transform().localRotation(), parentRotation};
    return true;
}

void CardProperties::entraInListaAnimazioni() {
    if (inListaAnimazioni_) return;
    statics(device()).ListaAnimazioni.emplace_back(this);
    inListaAnimazioni_ = true;
    sveglia();
}

void CardProperties::esceDaListaAnimazioni() {
    if (!inListaAnimazioni_) return;
    std::erase_if(statics(device()).ListaAnimazioni, [this](const auto& entry) { return entry.get() == this; });
    inListaAnimazioni_ = false;
}

void CardProperties::SetDesination(engine::Vector3 position, float delay, bool spostamentoTavolo, SuonoCarta suono) {
    if (!spostamentoTavolo) entraInListaAnimazioni();
    StartCoroutine(DelayDestination(position, delay, suono));
}

void CardProperties::SetOrientation(engine::Vector3 angles, float delay) {
    StartCoroutine(DelayOrientation(engine::eulerToQuaternion(angles), delay));
}

// Target and transform change together, otherwise glide would carry the card back to the old
// target. Waits already running go on and may still send it elsewhere.
void CardProperties::ForceDestination(engine::Vector3 position) {
    destination = position;
    transform().setPosition(position);
    sveglia();
}

void CardProperties::ForceOrientation(engine::Vector3 angles) {
    Angledestination = engine::eulerToQuaternion(angles);
    transform().setRotation(Angledestination);
    sveglia();
}

void CardProperties::ForceDirOrientation(engine::Vector3 angles) {
    Angledestination = engine::eulerToQuaternion(angles);
    sveglia();
}

void CardProperties::GiraSopra() { SetOrientation(FacciaSopraMani, 0.0f); }

void CardProperties::GiraSotto() { SetOrientation(FacciaSotto, 0.0f); }

// The countdowns are read anew each frame, so that the table hold may
// lengthen or end them.
engine::Coroutine CardProperties::DelayDestination(engine::Vector3 position, float delay, SuonoCarta suono) {
    // Counted while the wait lasts, however it ends: a move stopped before
    // it began (a new table set-up stops every sequence) is no longer awaited.
    ++mosseInAttesa_;
    struct FineAttesa {
        int& conto;
        bool finita = false;
        void fine() {
            if (!finita) --conto;
            finita = true;
        }
        // Runs when the coroutine is destroyed in mid-wait as well as at its normal end, where
        // finita keeps the count from dropping a second time.
        ~FineAttesa() { fine(); }
    } attesa{mosseInAttesa_};
    // StartCount uses the same field, so a new move or tap wait overwrites the time left of one
    // still pending.
    countdownDirezione_ = delay;
    co_await engine::WaitCountdown{countdownDirezione_};
    // Nothing suspends between here and the listing, so TutteLeCarteFerme cannot catch the card
    // neither awaited nor listed.
    attesa.fine();
    entraInListaAnimazioni();
    destination = position;
    // Needed although entraInListaAnimazioni wakes the card too: that call returns early when the
    // card is already listed.
    sveglia();
    if (TableHud* hud = TableHud::Instance(device())) hud->AggiornaNumeroCarteRimanenti();
    const auto& play = device().statics<CardSoundOutput>().play;
    if (suono != SuonoCarta::Nessuno && play) play(suono);
}

engine::Coroutine CardProperties::DelayOrientation(engine::Quaternion target, float delay) {
    countdownOrientamento_ = delay;
    co_await engine::WaitCountdown{countdownOrientamento_};
    Angledestination = target;
    sveglia();
}

engine::Coroutine CardProperties::WaitForSecondsOrTap(float seconds) {
    countdownDirezione_ = seconds;
    co_await engine::WaitCountdown{countdownDirezione_};
}

void CardProperties::StartCount() { StartCoroutine(WaitForSecondsOrTap(kAttesaTocco)); }

void CardProperties::tappedWaitForSecondsOrTap() { countdownDirezione_ = 0.0f; }

void CardProperties::StopCorutineCard() { SetTimeCorutineCard(0.0f); }

void CardProperties::SetTimeCorutineCard(float t) {
    countdownDirezione_ = t;
    countdownOrientamento_ = t;
}

void CardProperties::StopAllCorutineCards(engine::Device& device) { SetTimeAllCorutineCards(device, 0.0f); }

void CardProperties::SetTimeAllCorutineCards(engine::Device& device, float t) {
    for (const auto& card : statics(device).CardsList) {
        if (card) card->SetTimeCorutineCard(t);
    }
}

bool CardProperties::NessunaCartaInMovimento(engine::Device& device) {
    auto& moving = statics(device).ListaAnimazioni;
    std::erase_if(moving, [](const auto& entry) { return !entry; });
    return moving.empty();
}

// The list covers moves under way and the count covers moves still waiting, so either alone would
// miss some. A card that merely turns, or rocks while off the list, counts as still.
bool CardProperties::TutteLeCarteFerme(engine::Device& device) {
    if (!NessunaCartaInMovimento(device)) return false;
    return std::none_of(statics(device).CardsList.begin(), statics(device).CardsList.end(),
                        [](const auto& card) { return card && card->MossaInAttesa(); });
}

engine::GameObject* CardProperties::contenitore() {
    if (!Contenitore && !gameObject().children().empty()) Contenitore = gameObject().children().front();
    return Contenitore.get();
}

void CardProperties::mostraScrittaSeleziona(bool visible) {
    if (TableHud* hud = TableHud::Instance(device())) hud->ScrittaSelezionaSwitch(visible);
}

void CardProperties::SetAnimationSelect(AnimazioneSelezione look) {
    AttivaAnimazioneSelezione = look;
    // Even a look that holds still needs one more Update: it clears resting_ before the card
    // pauses again.
    sveglia();
    switch (look) {
        case AnimazioneSelezione::Scelta:
            mostraScrittaSeleziona(true);
            if (engine::GameObject* corpo = contenitore()) corpo->transform().setLocalPosition(kCorpoSollevato);
            transform().setRotation(engine::eulerToQuaternion(FacciaTavoloAnimazioneDritta));
            break;
        case AnimazioneSelezione::Candidata:
            mostraScrittaSeleziona(true);
            transform().setRotation(engine::eulerToQuaternion(FacciaTavoloAnimazioneDritta));
            break;
        // The rotation is left to glide, which turns the card back to Angledestination at
        // velRotazione.
        case AnimazioneSelezione::Nessuna:
            mostraScrittaSeleziona(false);
            if (engine::GameObject* corpo = contenitore()) corpo->transform().setLocalPosition(kCorpoAppoggiato);
            break;
    }
}

}  // namespace scopa
