#include "sound-fx/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "sound-fx/wav.h"

namespace sound_fx {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t samplesFor(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }
double timeOf(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// The same noise on every build.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t state_;
};

// A one-pole low-pass filter; `cutoff` in hertz.
class LowPass {
public:
    explicit LowPass(double cutoff) : a_(1.0 - std::exp(-kTwoPi * cutoff / kSampleRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0.0;
};

// Brings the loudest sample to `peak` and fades the last few milliseconds,
// so no effect ends with a click of its own.
std::vector<float> finish(std::vector<double> samples, double peak) {
    double loudest = 0.0;
    for (const double s : samples) loudest = std::max(loudest, std::abs(s));
    const double gain = loudest > 0.0 ? peak / loudest : 0.0;
    const std::size_t fade = std::min(samples.size(), samplesFor(0.004));
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double s = samples[i] * gain;
        const std::size_t left = samples.size() - i;
        if (left < fade) s *= static_cast<double>(left) / static_cast<double>(fade);
        out[i] = static_cast<float>(s);
    }
    return out;
}

std::vector<float> click() {
    std::vector<double> s(samplesFor(0.04));
    Noise noise(7);
    LowPass soften(6000.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = std::sin(kTwoPi * 1750.0 * t) * std::exp(-t / 0.006) + 0.5 * soften(noise.next()) * std::exp(-t / 0.002);
    }
    return finish(std::move(s), 0.6);
}

// A card dropped on felt: a soft thud and the brush of its edge.
std::vector<float> cardOnTable(int variant) {
    const double length = 0.11 + 0.015 * variant;
    const double thud = 120.0 + 25.0 * variant;
    std::vector<double> s(samplesFor(length));
    Noise noise(100 + static_cast<std::uint64_t>(variant));
    LowPass body(1800.0 + 500.0 * variant);
    LowPass rumble(400.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double attack = std::min(1.0, t / 0.0015);
        const double brush = body(noise.next()) * std::exp(-t / (0.018 + 0.004 * variant));
        const double low = rumble(noise.next()) * 2.0 + std::sin(kTwoPi * thud * t);
        s[i] = attack * (brush + 0.6 * low * std::exp(-t / 0.012));
    }
    return finish(std::move(s), 0.7);
}

// A card sliding off the pile into a hand: a swish that swells and fades,
// with a tap at the end.
std::vector<float> cardToHand(int variant) {
    const double length = 0.2 + 0.03 * variant;
    std::vector<double> s(samplesFor(length));
    Noise noise(200 + static_cast<std::uint64_t>(variant));
    LowPass high(5200.0 - 900.0 * variant);
    LowPass low(900.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double x = noise.next();
        const double band = high(x) - low(x);
        const double swell = std::pow(std::sin(std::numbers::pi * std::min(1.0, t / (length * 0.85))), 2.0);
        const double tapAt = length * 0.82;
        const double tap = t > tapAt ? std::exp(-(t - tapAt) / 0.006) * noise.next() : 0.0;
        s[i] = 0.8 * band * swell + 0.35 * tap;
    }
    return finish(std::move(s), 0.55);
}

// A bell-like note: partials of a small bell, each dying away at its own rate.
double bell(double frequency, double t) {
    if (t < 0.0) return 0.0;
    const double partials[][3] = {{1.0, 1.0, 0.6}, {2.0, 0.5, 0.35}, {2.76, 0.35, 0.2}, {5.4, 0.15, 0.1}};
    double sum = 0.0;
    for (const auto& [ratio, level, decay] : partials) {
        sum += level * std::sin(kTwoPi * frequency * ratio * t) * std::exp(-t / decay);
    }
    return sum * std::min(1.0, t / 0.002);
}

double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::vector<float> point() {
    std::vector<double> s(samplesFor(0.6));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = bell(note(14), t) + 0.7 * bell(note(19), t - 0.06);
    }
    return finish(std::move(s), 0.5);
}

// The table swept clean: a quick rising arpeggio of bells, C E G C.
std::vector<float> scopa() {
    std::vector<double> s(samplesFor(1.1));
    const int steps[] = {3, 7, 10, 15};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) sum += bell(note(steps[k] + 12), t - 0.075 * k);
        s[i] = sum;
    }
    return finish(std::move(s), 0.8);
}

// A soft organ-like tone: odd harmonics under a slow swell and release.
double organ(double frequency, double t, double start, double end) {
    if (t < start || t > end + 0.3) return 0.0;
    const double local = t - start;
    const double envelope = std::min(1.0, local / 0.03) * (t > end ? std::exp(-(t - end) / 0.08) : 1.0);
    double sum = 0.0;
    for (int h = 1; h <= 7; h += 2) sum += std::sin(kTwoPi * frequency * h * local) / (h * h);
    return sum * envelope;
}

std::vector<float> victory() {
    std::vector<double> s(samplesFor(1.4));
    // G4 C5 E5, then the C major chord held.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = organ(note(-2), t, 0.0, 0.14) + organ(note(3), t, 0.15, 0.29) + organ(note(7), t, 0.3, 0.44) +
               0.7 * (organ(note(3), t, 0.45, 1.05) + organ(note(7), t, 0.45, 1.05) + organ(note(10), t, 0.45, 1.05));
    }
    return finish(std::move(s), 0.7);
}

std::vector<float> defeat() {
    std::vector<double> s(samplesFor(1.3));
    // E4, C4, then A3 with a slow sag in pitch.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double sag = t > 0.5 ? 1.0 - 0.015 * (t - 0.5) : 1.0;
        s[i] = organ(note(-5), t, 0.0, 0.22) + organ(note(-9), t, 0.25, 0.47) + organ(note(-12) * sag, t, 0.5, 0.95);
    }
    return finish(std::move(s), 0.6);
}

}  // namespace

std::vector<Effect> makeEffects() {
    std::vector<Effect> effects;
    effects.push_back({"click.wav", click()});
    for (int i = 0; i < 3; ++i) effects.push_back({"carta_tavolo_" + std::to_string(i) + ".wav", cardOnTable(i)});
    for (int i = 0; i < 2; ++i) effects.push_back({"carta_mano_" + std::to_string(i) + ".wav", cardToHand(i)});
    effects.push_back({"punto.wav", point()});
    effects.push_back({"scopa.wav", scopa()});
    effects.push_back({"vittoria.wav", victory()});
    effects.push_back({"sconfitta.wav", defeat()});
    return effects;
}

}  // namespace sound_fx
