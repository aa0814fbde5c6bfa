/*
 * Writes the reason's number under one key, so a later reason replaces an earlier one.
 */
#include "online/disconnection_reason.h"

#include "engine/device.h"

namespace scopa {

void SalvaMotivoDisconnessione(engine::Device& device, MotivoDisconnessione motivo) {
    device.prefs().setInt(kDisconnessioneConnessioneKey, static_cast<int>(motivo));
    device.prefs().save();
}

}  // namespace scopa
