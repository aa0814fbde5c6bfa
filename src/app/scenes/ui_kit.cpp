/*
 * Makes the interface objects that the scenes are put together from. Nearly all of them start in
 * area(), which creates a child with a rectangle filling its parent; the other builders add an
 * image, a text or a widget to it and return a reference, so that the caller can size it with
 * place() or stretch(). Composite widgets build their inner parts as children and then point the
 * widget at them. Nothing is kept here between calls.
 */
#include "app/scenes/ui_kit.h"

#include "engine/ui/modal.h"
#include "table/rotation_anim.h"

namespace scopa::ui_kit {

// Gives the object's rectangle, adding one only when it has none. A new one is stretched over the
// parent; an existing one comes back with its layout untouched, so calling this again is harmless
// to earlier sizing.
engine::ui::RectTransform& rect(engine::GameObject& object) {
    if (auto* existing = object.getComponent<engine::ui::RectTransform>()) return *existing;
    return object.addComponent<engine::ui::RectTransform>().stretch();
}

engine::GameObject& place(engine::GameObject& object, engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 offset,
                          engine::Vector2 pivot) {
    rect(object).place(anchor, size, offset, pivot);
    return object;
}

engine::GameObject& stretch(engine::GameObject& object, float inset) {
    rect(object).stretch(inset);
    return object;
}

engine::GameObject& canvas(engine::Device& device, std::string name, int sortingOrder) {
    engine::GameObject& object = device.createObject(std::move(name));
    object.addComponent<engine::ui::Canvas>().sortingOrder = sortingOrder;
    return object;
}

engine::GameObject& area(engine::Device& device, std::string name, engine::GameObject& parent) {
    engine::GameObject& object = device.createObject(std::move(name), &parent);
    // Called for its effect: it adds the rectangle that fills the parent.
    rect(object);
    return object;
}

engine::GameObject& panel(engine::Device& device, std::string name, engine::GameObject& parent, engine::Color color,
                          bool border) {
    engine::GameObject& object = area(device, std::move(name), parent);
    auto& image = object.addComponent<engine::ui::Image>();
    image.shape = engine::ui::Image::Shape::RoundedRectangle;
    image.cornerRadius = 18.0f;
    image.color = color;
    // Without a border the outline keeps the image's own defaults.
    if (border) {
        image.outlineWidth = 2.0f;
        image.outlineColor = colors::kPanelEdge;
    }
    return object;
}

engine::GameObject& dialog(engine::Device& device, std::string name, engine::GameObject& parent, engine::Color dim) {
    engine::GameObject& layer = area(device, std::move(name), parent);
    layer.addComponent<engine::ui::Modal>().dim = dim;
    return layer;
}

// Returns the full layer, not the box: the layer is what a caller shows or hides, while the
// content belongs in its child "Riquadro".
engine::GameObject& modal(engine::Device& device, std::string name, engine::GameObject& parent, engine::Vector2 size,
                          engine::Color dim) {
    engine::GameObject& layer = dialog(device, std::move(name), parent, dim);
    place(panel(device, "Riquadro", layer), {0.5f, 0.5f}, size);
    return layer;
}

engine::Text& label(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                    float fontSize, engine::Color color, engine::TextAlign alignment, bool bold) {
    engine::GameObject& object = area(device, std::move(name), parent);
    auto& line = object.addComponent<engine::Text>();
    line.text = std::move(text);
    line.fontSize = fontSize;
    line.color = color;
    line.alignment = alignment;
    line.bold = bold;
    return line;
}

engine::ui::Button& button(engine::Device& device, std::string name, engine::GameObject& parent, std::string caption,
                           std::function<void()> onClick, Style style, float fontSize) {
    engine::GameObject& object = area(device, std::move(name), parent);
    auto& face = object.addComponent<engine::ui::Image>();
    face.shape = engine::ui::Image::Shape::RoundedRectangle;
    face.cornerRadius = 14.0f;
    engine::Color ink = colors::kInk;
    // The style picks the face colour; only Danger, with its dark red face, also changes the
    // caption from ink to light.
    switch (style) {
        case Style::Primary:
            face.color = colors::kGold;
            break;
        case Style::Secondary:
            face.color = {0.88f, 0.88f, 0.84f, 1.0f};
            break;
        case Style::Danger:
            face.color = colors::kRed;
            ink = colors::kLight;
            break;
    }
    auto& widget = object.addComponent<engine::ui::Button>();
    widget.targetGraphic = &face;
    // An empty action is not added, since calling an empty std::function throws; the button then
    // simply has no listener from here.
    if (onClick) widget.onClick.addListener(std::move(onClick));
    label(device, "Testo", object, std::move(caption), fontSize, ink, engine::TextAlign::Center, true);
    return widget;
}

engine::ui::InputField& textField(engine::Device& device, std::string name, engine::GameObject& parent, std::string hint,
                                  std::size_t characterLimit, bool hidden) {
    engine::GameObject& box = panel(device, std::move(name), parent, {0.97f, 0.96f, 0.91f, 1.0f}, false);
    auto& field = box.addComponent<engine::ui::InputField>();
    field.hidden = hidden;
    field.characterLimit = characterLimit;
    engine::Text& text = label(device, "Testo", box, "", 24.0f, colors::kInk, engine::TextAlign::Left);
    // The typed text and the hint get the same inset of 12, so they start at the same place in the
    // box.
    rect(text.gameObject()).stretch(12.0f);
    field.textComponent = &text;
    engine::Text& placeholder =
        label(device, "Suggerimento", box, std::move(hint), 22.0f, {0.45f, 0.45f, 0.42f, 1.0f}, engine::TextAlign::Left);
    rect(placeholder.gameObject()).stretch(12.0f);
    field.placeholder = &placeholder.gameObject();
    return field;
}

engine::ui::Toggle& toggle(engine::Device& device, std::string name, engine::GameObject& parent) {
    engine::GameObject& box = panel(device, std::move(name), parent, colors::kLight, false);
    auto& widget = box.addComponent<engine::ui::Toggle>();
    widget.targetGraphic = box.getComponent<engine::ui::Image>();
    // Replaces the radius of 18 set by panel(), which is meant for larger boxes; the mark inside
    // gets a smaller one still.
    box.getComponent<engine::ui::Image>()->cornerRadius = 8.0f;
    engine::GameObject& mark = panel(device, "Segno", box, colors::kGold, false);
    // An inset of 7 on each side leaves a 26-unit mark in a 40-unit box.
    rect(mark).stretch(7.0f);
    mark.getComponent<engine::ui::Image>()->cornerRadius = 6.0f;
    widget.graphic = &mark;
    return widget;
}

engine::ui::Slider& switchSlider(engine::Device& device, std::string name, engine::GameObject& parent) {
    engine::GameObject& track = panel(device, std::move(name), parent, {0.28f, 0.30f, 0.28f, 1.0f}, false);
    auto& widget = track.addComponent<engine::ui::Slider>();
    widget.minValue = 0.0f;
    widget.maxValue = 1.0f;
    // With the range 0 to 1, whole numbers leave just the two end positions.
    widget.wholeNumbers = true;
    widget.targetGraphic = track.getComponent<engine::ui::Image>();
    // The stretch up to the value darkens the track: at 1 (off) all of it.
    engine::GameObject& fill = panel(device, "Riempimento", track, {0.0f, 0.0f, 0.0f, 0.35f}, false);
    widget.fillRect = &rect(fill);
    // The knob's centre moves between its radius from either end, so the
    // knob always sits inside the track.
    engine::GameObject& run = area(device, "Corsa", track);
    // The run stops 20 short of either end and the knob's radius is 17, so a margin of 3 stays
    // free: on a track 100 wide the centre goes from 20 to 80 and the knob covers 3 to 37 or 63 to
    // 97.
    rect(run).span({0.0f, 0.0f}, {1.0f, 1.0f}, {20, 3}, {20, 3});
    engine::GameObject& handle = area(device, "Maniglia", run);
    // Both horizontal anchors are at 0, so the negative insets make the width: 17 + 17 = 34. The
    // height is the track's less 3 above and below, which makes the knob a true circle on a track
    // 40 high.
    rect(handle).span({0.0f, 0.0f}, {0.0f, 1.0f}, {-17, 0}, {-17, 0});
    auto& knob = handle.addComponent<engine::ui::Image>();
    knob.shape = engine::ui::Image::Shape::Ellipse;
    knob.color = colors::kLight;
    knob.raycastTarget = false;
    widget.handleRect = &rect(handle);
    return widget;
}

engine::GameObject& spinner(engine::Device& device, engine::GameObject& parent, engine::Vector2 anchor, std::string name) {
    engine::GameObject& ruota = place(area(device, std::move(name), parent), anchor, {56, 56});
    auto& arco = ruota.addComponent<engine::ui::Image>();
    arco.shape = engine::ui::Image::Shape::Ellipse;
    arco.fill = engine::ui::Image::Fill::Radial360;
    // Three quarters of the ring: a closed one would look still while it turns.
    arco.setFillAmount(0.75f);
    arco.color = colors::kGold;
    ruota.addComponent<Rotation_Anim>().speed = 360;
    return ruota;
}

}  // namespace scopa::ui_kit
