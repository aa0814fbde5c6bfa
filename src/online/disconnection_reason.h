#pragma once

namespace engine {
class Device;
}

namespace scopa {

// Why the last match ended by force, stored for the start screen, which
// shows it at its next opening and clears it.
inline constexpr const char* kDisconnessioneConnessioneKey = "DisconnessioneConnessione";

enum class MotivoDisconnessione : int {
    Nessuno = 0,
    // The connection was lost, or a step of the match failed.
    ConnessionePersa = 1,
    // The player let the turn clock run out too many times in a row.
    Inattivita = 2,
};

// Stores the reason and saves at once: the device may be on its way out of
// the table, and the start screen must find the reason even after a crash.
void SalvaMotivoDisconnessione(engine::Device& device, MotivoDisconnessione motivo);

}  // namespace scopa
