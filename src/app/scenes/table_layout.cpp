#include "app/scenes/table_layout.h"

#include <string>

#include "engine/device.h"
#include "table/position_manager.h"

namespace scopa::table_layout {
namespace {

constexpr float kRigaTavolo = 1.8f;
constexpr float kRigaMano = 8.5f;
constexpr float kRigaEvidenziate = 5.0f;
constexpr float kPrimoEvidenziato = -3.0f * kPassoX;
constexpr float kColonnaMazzo = 13.0f;
// Level with the hands, beside the deck, clear of the show places.
constexpr float kRigaPile = kRigaMano;

class Ancore {
public:
    Ancore(engine::Device& device, engine::GameObject& radice) : device_(device), radice_(radice) {}

    engine::GameObject* ancora(const std::string& nome, float x, float z, float y = 0.0f) {
        engine::GameObject& oggetto = device_.createObject(nome, &radice_);
        oggetto.transform().setPosition({x, y, z});
        return &oggetto;
    }

private:
    engine::Device& device_;
    engine::GameObject& radice_;
};

// Centred on x = 0, kPassoX apart.
float colonna(int indice, int quante) { return (static_cast<float>(indice) - (quante - 1) / 2.0f) * kPassoX; }

}  // namespace

PositionManager& buildTableAnchors(engine::Device& device) {
    engine::GameObject& radice = device.createObject("PositionManager");
    Ancore ancore(device, radice);
    PositionManager& posizioni = radice.addComponent<PositionManager>();

    for (int i = 0; i < kPostiMano; ++i) {
        posizioni.PosMaster.emplace_back(ancore.ancora("PosMaster" + std::to_string(i), colonna(i, kPostiMano), -kRigaMano));
        posizioni.PosOpponent.emplace_back(
            ancore.ancora("PosOpponent" + std::to_string(i), colonna(i, kPostiMano), kRigaMano));
    }
    // The six regular slots: two rows of three in the middle of the table.
    for (int i = 0; i < PositionManager::kSlotRegolari; ++i) {
        const float z = i < 3 ? kRigaTavolo : -kRigaTavolo;
        posizioni.PosTavolo.emplace_back(ancore.ancora("PosTavolo" + std::to_string(i), colonna(i % 3, 3), z));
    }
    // Overflow slots close up outward from the regular ones, left and right
    // alternately, so the table stays centred while it grows.
    for (int i = 0; i < kSlotOltre; ++i) {
        const int passi = 2 + i / 4;
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * static_cast<float>(passi) * kPassoX;
        const float z = (i / 2) % 2 == 0 ? kRigaTavolo : -kRigaTavolo;
        const int slot = PositionManager::kSlotRegolari + i;
        posizioni.PosTavolo.emplace_back(ancore.ancora("PosTavolo" + std::to_string(slot), x, z));
    }
    // The played card a little left of the middle, the captured ones to its
    // right: a capture of a few cards shows in the middle of the table.
    for (int i = 0; i < kPostiEvidenziati; ++i) {
        posizioni.PosEvidenziate.emplace_back(ancore.ancora("PosEvidenziate" + std::to_string(i),
                                                            kPrimoEvidenziato + static_cast<float>(i) * kPassoX,
                                                            kRigaEvidenziate, kAltezzaEvidenziate));
    }
    posizioni.PosVinteMaster = ancore.ancora("PosVinteMaster", kColonnaMazzo, -kRigaPile);
    posizioni.PosVintOpponent = ancore.ancora("PosVintOpponent", kColonnaMazzo, kRigaPile);
    posizioni.PosMazzo = ancore.ancora("PosMazzo", kColonnaMazzo, 0.0f);
    posizioni.PosMazzoOUT = ancore.ancora("PosMazzoOUT", kMazzoFuori.x, kMazzoFuori.z);
    // Where the score indicators stand: beside each player's pile.
    ancore.ancora(kAncoraIndicatoreMio, kColonnaMazzo + kPassoX, -kRigaPile);
    ancore.ancora(kAncoraIndicatoreAvversario, kColonnaMazzo + kPassoX, kRigaPile);
    return posizioni;
}

}  // namespace scopa::table_layout
