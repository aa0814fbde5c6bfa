#include "app/scenes/table_layout.h"

#include <string>

#include "engine/device.h"
#include "table/position_manager.h"

namespace scopa::table_layout {
namespace {

// Two rows of table cards with a small gap between them, tilted.
constexpr float kRigaTavolo = 1.8f;
// The hands as near the screen's edges as leaves a little margin.
constexpr float kRigaMano = 6.2f;
// Overflow places beside the regular ones in the table's two rows.
constexpr int kSlotOltreNelleRighe = 8;
// A capture shows above the veil, between the two rows of the table: the
// played card a place left of the centre and the captured ones to its
// right, a second row lower down for the rare capture of five cards or more.
constexpr int kEvidenziatiPerRiga = 5;
constexpr float kRigaEvidenziate = 0.0f;
constexpr float kSecondaRigaEvidenziate = -3.3f;
// The deck right of the table, clear of its overflow places, and the piles
// above and below it, level with the hands, clear of the exit button.
constexpr float kColonnaMazzo = 10.0f;
constexpr float kColonnaPile = 9.5f;
constexpr float kRigaPile = kRigaMano;
// The score indicators stand beside the piles, towards the table.
constexpr float kColonnaIndicatori = kColonnaPile - 2.45f;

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
    // alternately, so the table stays centred while it grows, two columns
    // each way. The rare table that outgrows those goes on left of the
    // hands: the deck stands right of the table.
    for (int i = 0; i < kSlotOltre; ++i) {
        const bool accantoAlleMani = i >= kSlotOltreNelleRighe;
        const int passi = accantoAlleMani ? 2 + (i - kSlotOltreNelleRighe) / 2 : 2 + i / 4;
        const float x = accantoAlleMani || i % 2 == 0 ? -static_cast<float>(passi) * kPassoX
                                                      : static_cast<float>(passi) * kPassoX;
        const bool sopra = accantoAlleMani ? i % 2 == 0 : (i / 2) % 2 == 0;
        const float riga = accantoAlleMani ? kRigaMano : kRigaTavolo;
        const float z = sopra ? riga : -riga;
        const int slot = PositionManager::kSlotRegolari + i;
        posizioni.PosTavolo.emplace_back(ancore.ancora("PosTavolo" + std::to_string(slot), x, z));
    }
    for (int i = 0; i < kPostiEvidenziati; ++i) {
        const bool primaRiga = i < kEvidenziatiPerRiga;
        const int posto = primaRiga ? i : i - kEvidenziatiPerRiga;
        const float x = static_cast<float>(posto - (primaRiga ? 1 : 2)) * kPassoX;
        const float z = primaRiga ? kRigaEvidenziate : kSecondaRigaEvidenziate;
        posizioni.PosEvidenziate.emplace_back(
            ancore.ancora("PosEvidenziate" + std::to_string(i), x, z, kAltezzaEvidenziate));
    }
    posizioni.PosVinteMaster = ancore.ancora("PosVinteMaster", kColonnaPile, -kRigaPile);
    posizioni.PosVintOpponent = ancore.ancora("PosVintOpponent", kColonnaPile, kRigaPile);
    posizioni.PosMazzo = ancore.ancora("PosMazzo", kColonnaMazzo, 0.0f);
    posizioni.PosMazzoOUT = ancore.ancora("PosMazzoOUT", kMazzoFuori.x, kMazzoFuori.z);
    ancore.ancora(kAncoraIndicatoreMio, kColonnaIndicatori, -kRigaPile);
    ancore.ancora(kAncoraIndicatoreAvversario, kColonnaIndicatori, kRigaPile);
    return posizioni;
}

}  // namespace scopa::table_layout
