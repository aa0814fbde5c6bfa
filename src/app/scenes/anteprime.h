#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/pending_pictures.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

// The pictures of the customisation panel's carousels, read on a worker
// thread when the panel is first shown rather than with the scene: a
// launcher that is never customised reads none of them. Headless devices
// read nothing.
namespace scopa {

// A deck's page: three of the deck's own pictures (an ace, a king and the
// back) once its files are on the disk, plain covered cards until then.
// Shown again when the deck is installed.
class AnteprimaMazzo : public engine::Component {
public:
    // The ace of coins, the king of cups, the back.
    static constexpr std::array<int, 3> kFileMostrati{0, 29, -1};

    int mazzo = 0;
    std::array<engine::Ref<engine::ui::Image>, 3> Carte;

    void Start() override { Mostra(); }
    void Mostra();

private:
    engine::Coroutine leggi(std::vector<std::filesystem::path> files);
    std::unique_ptr<engine::PendingPictures> lettura_;
};

// The background pages: each background's backdrop and felt, shared with
// the table, which reads them once per device.
class AnteprimaSfondi : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Image>> Sfondi;
    std::vector<engine::Ref<engine::ui::Image>> Tappeti;

    void Start() override;

private:
    engine::Coroutine attendi();
};

}  // namespace scopa
