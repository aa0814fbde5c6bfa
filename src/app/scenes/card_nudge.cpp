/*
 * Shakes a card's body when the match reports a tap that came too early. The match reaches Scuoti
 * through a hook filled while the component is enabled; Scuoti keeps one coroutine per card.
 */
#include "app/scenes/card_nudge.h"

#include <cmath>
#include <numbers>

#include "engine/device.h"
#include "engine/game_object.h"
#include "match/match_hooks.h"

namespace scopa {
namespace {

// Back and forth three times, dying away.
constexpr double kOscillazioni = 3.0;

}  // namespace

void CardNudge::OnEnable() {
    device().statics<MatchHooks>().ToccoInAttesa = [this](int carta) { Scuoti(carta); };
}

// The hook captures this component, so it must not outlast it.
void CardNudge::OnDisable() { device().statics<MatchHooks>().ToccoInAttesa = nullptr; }

void CardNudge::Scuoti(int carta) {
    // Checked before the subtraction, where a 0 would wrap to a huge index.
    if (!isCardId(carta)) return;
    const auto i = static_cast<std::size_t>(carta - 1);
    if (!Corpi[i]) return;
    // A second tap starts the shake again rather than adding a second one.
    if (scosse_[i]) StopCoroutine(scosse_[i]);
    scosse_[i] = StartCoroutine(Scossa(Corpi[i]));
}

engine::Coroutine CardNudge::Scossa(engine::Ref<engine::GameObject> corpo) {
    const double inizio = time().time;
    for (double t = 0.0; t < kDurata; t = time().time - inizio) {
        if (!corpo) co_return;
        const double smorza = 1.0 - t / kDurata;
        // At a twelfth of kDurata the sine peaks at 1 and smorza is 11/12: about 7.3 degrees.
        const double angolo = kAmpiezza * smorza * std::sin(2.0 * std::numbers::pi * kOscillazioni * t / kDurata);
        corpo->transform().setLocalEulerAngles({0.0f, 0.0f, static_cast<float>(angolo)});
        co_await engine::NextFrame{};
    }
    // The last frame drawn seldom lands on exactly zero.
    if (corpo) corpo->transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

}  // namespace scopa
