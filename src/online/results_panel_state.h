#pragma once

namespace engine {
class Device;
}

namespace scopa {

// Whether the table's results panel is open. A table without a table state
// or without a results panel has none open.
bool pannelloRisultatiAperto(engine::Device& device);

}  // namespace scopa
