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
        const PositionManager& anchors = *peer.table.positions;
        const auto indice = [](const std::vector<CardId>& v, CardId c) { return std::ranges::find(v, c) - v.begin(); };
        for (CardId c = kPrimaCarta; c <= kUltimaCarta; ++c) {
            CardProperties& carta = peer.table.carta(c);
            carta.StopAllCoroutines();
            carta.ForceOrientation(FacciaSopraMani);
            if (const auto i = indice(tavolo, c); i < std::ssize(tavolo)) {
                carta.ForceDestination(posizioneSlot(static_cast<int>(i)));
            } else if (const auto m = indice(mano, c); m < std::ssize(mano)) {
                carta.ForceDestination(anchors.PosMaster.at(static_cast<std::size_t>(m))->transform().position());
            } else if (const auto a = indice(avversario, c); a < std::ssize(avversario)) {
                carta.ForceDestination(anchors.PosOpponent.at(static_cast<std::size_t>(a))->transform().position());
            } else {
                altrove.push_back(c);
                carta.ForceDestination(anchors.PosMazzoOUT->transform().position());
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
