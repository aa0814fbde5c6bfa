#include "table/card_properties.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/game_object.h"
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
    if (AttivaAnimazioneSelezione != AnimazioneSelezione::Nessuna) resting_ = false;
    switch (AttivaAnimazioneSelezione) {
        case AnimazioneSelezione::Scelta: return;  // a chosen card holds still until released
        case AnimazioneSelezione::Candidata: rock(); return;
        case AnimazioneSelezione::Nessuna: glide(); return;
    }
}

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
        esceDaListaAnimazioni();
        arrived = true;
    }

    const engine::Quaternion rotation = transform().rotation();
    bool turned = false;
    if (engine::angle(rotation, Angledestination) > kSnapTolerance) {
        transform().setRotation(engine::rotateTowards(rotation, Angledestination, velRotazione * dt));
    } else {
        transform().setRotation(Angledestination);
        turned = true;
    }
    resting_ = arrived && turned;
    restPosition_ = destination;
    restRotation_ = Angledestination;
}

void CardProperties::entraInListaAnimazioni() {
    if (inListaAnimazioni_) return;
    statics(device()).ListaAnimazioni.emplace_back(this);
    inListaAnimazioni_ = true;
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

void CardProperties::ForceDestination(engine::Vector3 position) {
    destination = position;
    transform().setPosition(position);
}

void CardProperties::ForceOrientation(engine::Vector3 angles) {
    Angledestination = engine::eulerToQuaternion(angles);
    transform().setRotation(Angledestination);
}

void CardProperties::ForceDirOrientation(engine::Vector3 angles) { Angledestination = engine::eulerToQuaternion(angles); }

void CardProperties::GiraSopra() { SetOrientation(FacciaSopraMani, 0.0f); }

void CardProperties::GiraSotto() { SetOrientation(FacciaSotto, 0.0f); }

engine::Coroutine CardProperties::CountDown(float& countdown) {
    while (countdown > 0.0f) {
        co_await engine::NextFrame{};
        countdown -= static_cast<float>(time().deltaTime);
    }
}

engine::Coroutine CardProperties::DelayDestination(engine::Vector3 position, float delay, SuonoCarta suono) {
    countdownDirezione_ = delay;
    co_await CountDown(countdownDirezione_);
    entraInListaAnimazioni();
    destination = position;
    if (TableHud* hud = TableHud::Instance(device())) hud->AggiornaNumeroCarteRimanenti();
    const auto& play = device().statics<CardSoundOutput>().play;
    if (suono != SuonoCarta::Nessuno && play) play(suono);
}

engine::Coroutine CardProperties::DelayOrientation(engine::Quaternion target, float delay) {
    countdownOrientamento_ = delay;
    co_await CountDown(countdownOrientamento_);
    Angledestination = target;
}

engine::Coroutine CardProperties::WaitForSecondsOrTap(float seconds) {
    countdownDirezione_ = seconds;
    co_await CountDown(countdownDirezione_);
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

engine::GameObject* CardProperties::contenitore() {
    if (!Contenitore && !gameObject().children().empty()) Contenitore = gameObject().children().front();
    return Contenitore.get();
}

void CardProperties::mostraScrittaSeleziona(bool visible) {
    if (TableHud* hud = TableHud::Instance(device())) hud->ScrittaSelezionaSwitch(visible);
}

void CardProperties::SetAnimationSelect(AnimazioneSelezione look) {
    AttivaAnimazioneSelezione = look;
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
        case AnimazioneSelezione::Nessuna:
            mostraScrittaSeleziona(false);
            if (engine::GameObject* corpo = contenitore()) corpo->transform().setLocalPosition(kCorpoAppoggiato);
            break;
    }
}

}  // namespace scopa
