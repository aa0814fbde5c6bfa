#pragma once

#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"

// Small builders shared by the scenes: panels and lines of text, which is
// all a headless screen is made of.
namespace scopa::scene_parts {

// An interface object, shown or hidden as the scene starts.
inline engine::GameObject& pannello(engine::Device& device, std::string nome, engine::GameObject* genitore,
                                    bool visibile) {
    engine::GameObject& oggetto = device.createObject(std::move(nome), genitore);
    oggetto.setActive(visibile);
    return oggetto;
}

inline engine::Text& testo(engine::Device& device, std::string nome, engine::GameObject* genitore,
                           std::string contenuto = "") {
    engine::Text& riga = device.createObject(std::move(nome), genitore).addComponent<engine::Text>();
    riga.text = std::move(contenuto);
    return riga;
}

}  // namespace scopa::scene_parts
