#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "support/match_table.h"
#include "table/orientations.h"

namespace scopa::testing {

// Fresh devices per test on one hub and one virtual clock.
class MatchTest : public ::testing::Test {
protected:
    // Every card not named goes to the deck, or, for a game's last play, to
    // the opponent's pile.
    enum class Resto { Mazzo, PilaAvversario };

    // Sets a device's game to a chosen position on the local player's turn:
    // hands and table as given, each table card lying face up in its slot.
    static void prepara(MatchPeer& peer, std::vector<CardId> mano, std::vector<CardId> tavolo,
                        std::vector<CardId> avversario, Resto resto = Resto::Mazzo) {
        CardsManager& stato = peer.stato();
        stato.CarteMaster = mano;
        stato.CarteOpponent = avversario;
        stato.CarteTavolo = tavolo;
        stato.CarteMazzoRimanenti.clear();
        stato.VinteCarteMaster.clear();
        stato.VinteCarteOpponent.clear();
        std::vector<CardId>& altrove = resto == Resto::Mazzo ? stato.CarteMazzoRimanenti : stato.VinteCarteOpponent;
        for (CardId c = kPrimaCarta; c <= kUltimaCarta; ++c) {
            const auto in = [c](const std::vector<CardId>& v) { return std::ranges::find(v, c) != v.end(); };
            CardProperties& carta = peer.table.carta(c);
            carta.StopAllCoroutines();
            if (const auto it = std::ranges::find(tavolo, c); it != tavolo.end()) {
                carta.ForceDestination(posizioneSlot(static_cast<int>(it - tavolo.begin())));
                carta.ForceOrientation(FacciaSopraMani);
            } else if (!in(mano) && !in(avversario)) {
                altrove.push_back(c);
                carta.ForceDestination({-20.0f, 5.0f, 0.0f});
            }
        }
        peer.device.statics<CardPropertiesStatics>().ListaAnimazioni.clear();
        peer.cs().statoGioco = StatoGioco::SceltaCarta;
    }

    // The frame (counted from now) at which `done` first holds.
    int framesUntil(const std::function<bool()>& done, int maxFrames = 64 * 60) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return frame;
            match.tick();
        }
        ADD_FAILURE() << "never happened within " << maxFrames << " frames";
        return -1;
    }

    static constexpr double kFrame = TwoDeviceMatch::kFrame;
    static int frames(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

    engine::testing::ScratchFolder folder;
    TwoDeviceMatch match{folder.path()};
};

}  // namespace scopa::testing
