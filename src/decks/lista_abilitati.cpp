/*
 * Builds the device's list of selectable decks on first use and answers lookups in it.
 */
#include "decks/lista_abilitati.h"

#include <optional>

#include "decks/deck_files.h"
#include "engine/device.h"

namespace scopa {
namespace {

struct ListaAbilitatiStatics {
    std::optional<Abilitati> lista;
};

}  // namespace

// Returns the stored list itself, so a write through the reference shows in later lookups.
Abilitati& ListaAbilitati(engine::Device& device) {
    std::optional<Abilitati>& lista = device.statics<ListaAbilitatiStatics>().lista;
    if (!lista) {
        lista.emplace();
        lista->fill(false);
        for (int mazzo = 0; mazzo < deck_files::kMazziIncorporati; ++mazzo) (*lista)[static_cast<std::size_t>(mazzo)] = true;
    }
    return *lista;
}

bool MazzoAbilitato(engine::Device& device, int mazzo) {
    // The range test must come first: -1 would become a huge index in the cast.
    return mazzo >= 0 && mazzo < kVociListaAbilitati && ListaAbilitati(device)[static_cast<std::size_t>(mazzo)];
}

}  // namespace scopa
