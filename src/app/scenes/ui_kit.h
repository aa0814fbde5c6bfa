#pragma once

#include <functional>
#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

// The game's look, for the scenes: a felt table, dark rounded panels, gold
// buttons, light text. Every builder makes an interface object under
// `parent` filling it; `place` and friends then size it.
namespace scopa::ui_kit {

namespace colors {
inline constexpr engine::Color kFelt{0.06f, 0.33f, 0.19f, 1.0f};
// Opaque: a dialog's box must not let the buttons beneath it show through.
inline constexpr engine::Color kPanel{0.07f, 0.09f, 0.08f, 1.0f};
inline constexpr engine::Color kPanelEdge{0.93f, 0.76f, 0.30f, 1.0f};
inline constexpr engine::Color kGold{0.95f, 0.77f, 0.28f, 1.0f};
inline constexpr engine::Color kLight{0.97f, 0.96f, 0.91f, 1.0f};
inline constexpr engine::Color kDim{0.75f, 0.78f, 0.74f, 1.0f};
inline constexpr engine::Color kInk{0.10f, 0.08f, 0.05f, 1.0f};
inline constexpr engine::Color kRed{0.80f, 0.22f, 0.18f, 1.0f};
inline constexpr engine::Color kGreen{0.26f, 0.66f, 0.34f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
}  // namespace colors

enum class Style { Primary, Secondary, Danger };

// A full-screen canvas of the reference resolution 1280 x 720.
engine::GameObject& canvas(engine::Device& device, std::string name, int sortingOrder = 0);
// A plain rectangle filling its parent; nothing is drawn.
engine::GameObject& area(engine::Device& device, std::string name, engine::GameObject& parent);
// A rounded panel with a thin gold border.
engine::GameObject& panel(engine::Device& device, std::string name, engine::GameObject& parent,
                          engine::Color color = colors::kPanel, bool border = true);
// A dialog named `name`, filling its parent: while it shows it lies over
// everything, and what it leaves uncovered is dimmed by `dim` and takes no
// press (engine::ui::Modal). The caller fills it.
engine::GameObject& dialog(engine::Device& device, std::string name, engine::GameObject& parent,
                           engine::Color dim = colors::kShade);
// A modal panel: a dialog named `name`, and on it a panel "Riquadro" of
// `size` at the centre, which the caller fills.
engine::GameObject& modal(engine::Device& device, std::string name, engine::GameObject& parent, engine::Vector2 size,
                          engine::Color dim = colors::kShade);
engine::Text& label(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                    float fontSize = 28.0f, engine::Color color = colors::kLight,
                    engine::TextAlign alignment = engine::TextAlign::Center, bool bold = false);
// A button named after the operation it calls, its caption inside.
engine::ui::Button& button(engine::Device& device, std::string name, engine::GameObject& parent, std::string caption,
                           std::function<void()> onClick, Style style = Style::Primary, float fontSize = 26.0f);
// A one-line text field on a light panel, `hint` shown while it is empty.
engine::ui::InputField& textField(engine::Device& device, std::string name, engine::GameObject& parent, std::string hint,
                                  std::size_t characterLimit = 254, bool hidden = false);
// A check box: a light square that shows a gold mark while on.
engine::ui::Toggle& toggle(engine::Device& device, std::string name, engine::GameObject& parent);
// A horizontal two-position switch from 0 (on, left) to 1 (off, right): a
// whole-number slider whose dark fill and round handle follow its value; the
// track's own colour is the caller's to tint by state.
engine::ui::Slider& switchSlider(engine::Device& device, std::string name, engine::GameObject& parent);
// An action for a button or a hook: `method` of `target` with `args`, or
// nothing once the target is gone.
template <class T, class... Params, class... Args>
std::function<void()> callOn(engine::Ref<T> target, void (T::*method)(Params...), Args... args) {
    return [target, method, args...] {
        if (target) (target.get()->*method)(args...);
    };
}

// A turning gold arc: something is under way.
engine::GameObject& spinner(engine::Device& device, engine::GameObject& parent, engine::Vector2 anchor,
                            std::string name = "Spinner");

engine::ui::RectTransform& rect(engine::GameObject& object);
// A rectangle of `size` reference units centred at `anchor` of the parent, moved by `offset`.
engine::GameObject& place(engine::GameObject& object, engine::Vector2 anchor, engine::Vector2 size,
                          engine::Vector2 offset = {0.0f, 0.0f}, engine::Vector2 pivot = {0.5f, 0.5f});
engine::GameObject& stretch(engine::GameObject& object, float inset = 0.0f);

}  // namespace scopa::ui_kit
