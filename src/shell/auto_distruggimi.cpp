/*
 * Start launches a coroutine that waits, then asks the device to destroy the owning object.
 */
#include "shell/auto_distruggimi.h"

#include "engine/device.h"

namespace scopa {

void AutoDistruggimi::Start() { StartCoroutine(Distruggi()); }

engine::Coroutine AutoDistruggimi::Distruggi() {
    co_await engine::WaitSeconds{Delay};
    device().destroy(gameObject());
}

}  // namespace scopa
