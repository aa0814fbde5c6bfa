#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace scopa {

// A translatable text: shown on a device whose app language is not Italian
// (and only while the Italian texts are not forced), it takes its English
// text. The app language itself (LanguageManager.Language) is kept with
// the application's switches, in ConstantVariables::Language.
class LanguageManager : public engine::Component {
public:
    std::string SostituzioneEng = "eng";
    // Its own object's text when not set.
    engine::Ref<engine::Text> Testorelativo;

    void OnEnable() override;
};

}  // namespace scopa
