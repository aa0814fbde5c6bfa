#include "app/scenes/ui_kit.h"

#include "engine/ui/modal.h"
#include "table/rotation_anim.h"

namespace scopa::ui_kit {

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
    if (onClick) widget.onClick.addListener(std::move(onClick));
    label(device, "Testo", object, std::move(caption), fontSize, ink, engine::TextAlign::Center, true);
    return widget;
}

engine::GameObject& spinner(engine::Device& device, engine::GameObject& parent, engine::Vector2 anchor, std::string name) {
    engine::GameObject& ruota = place(area(device, std::move(name), parent), anchor, {56, 56});
    auto& arco = ruota.addComponent<engine::ui::Image>();
    arco.shape = engine::ui::Image::Shape::Ellipse;
    arco.fill = engine::ui::Image::Fill::Radial360;
    arco.setFillAmount(0.75f);
    arco.color = colors::kGold;
    ruota.addComponent<Rotation_Anim>().speed = 360;
    return ruota;
}

}  // namespace scopa::ui_kit
