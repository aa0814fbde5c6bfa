#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/render/render_backend.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where character `characters` of UTF-8 text begins; the text's size when it
// has no more than that many.
std::size_t offsetOfCharacter(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuation(text[i])) continue;
        if (seen == characters) return i;
        ++seen;
    }
    return text.size();
}

// What a one-line field keeps of typed or pasted text: no line breaks, tabs
// or other control characters.
std::string printable(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept.push_back(c);
    }
    return kept;
}

}  // namespace

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !continuation(c); }));
}

std::size_t InputField::length() const { return utf8Length(text_); }

std::size_t InputField::byteOffset(std::size_t characters) const { return offsetOfCharacter(text_, characters); }

void InputField::setText(std::string text) {
    text = printable(text);
    if (characterLimit > 0) text.resize(offsetOfCharacter(text, characterLimit));
    const bool changed = text != text_;
    text_ = std::move(text);
    caret_ = std::min(caret_, length());
    show();
    if (changed) onValueChanged.invoke(text_);
}

void InputField::insert(const std::string& typed) {
    std::string kept = printable(typed);
    if (characterLimit > 0) {
        const std::size_t room = characterLimit > length() ? characterLimit - length() : 0;
        kept.resize(offsetOfCharacter(kept, room));
    }
    if (kept.empty()) return;
    text_.insert(byteOffset(caret_), kept);
    caret_ += utf8Length(kept);
    show();
    onValueChanged.invoke(text_);
}

void InputField::focusChanged(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        caret_ = length();
    } else {
        onEndEdit.invoke(text_);
    }
}

void InputField::key(Key pressed) {
    switch (pressed) {
        case Key::Backspace:
            if (caret_ == 0) return;
            text_.erase(byteOffset(caret_ - 1), byteOffset(caret_) - byteOffset(caret_ - 1));
            --caret_;
            break;
        case Key::Delete:
            if (caret_ >= length()) return;
            text_.erase(byteOffset(caret_), byteOffset(caret_ + 1) - byteOffset(caret_));
            break;
        case Key::Left:
            caret_ = caret_ > 0 ? caret_ - 1 : 0;
            return;
        case Key::Right:
            caret_ = std::min(caret_ + 1, length());
            return;
        case Key::Home:
            caret_ = 0;
            return;
        case Key::End:
            caret_ = length();
            return;
        case Key::Paste: {
            const auto& clipboard = Input::of(device()).clipboardText;
            if (clipboard) insert(clipboard());
            return;
        }
        case Key::Enter:
            focusChanged(false);
            return;
        default:
            return;
    }
    show();
    onValueChanged.invoke(text_);
}

void InputField::typed(const std::string& text) { insert(text); }

std::string InputField::shown(std::size_t characters) const {
    const std::size_t count = std::min(characters, length());
    if (!hidden) return text_.substr(0, byteOffset(count));
    std::string dots;
    for (std::size_t i = 0; i < count; ++i) dots += "\u2022";
    return dots;
}

void InputField::show() {
    if (textComponent) textComponent->text = shown();
    if (placeholder) placeholder->setActive(text_.empty());
}

void InputField::drawOver(render::DrawContext& context, const DrawArea& area) const {
    const Rect& rect = area.rect;
    const float scale = area.scale;
    const float alpha = area.alpha;
    // The caret blinks twice a second while the field has the keyboard.
    if (!focused_) return;
    context.redrawBy((std::floor(context.time * 2.0) + 1.0) / 2.0);
    if (std::fmod(context.time, 1.0) >= 0.5) return;
    const Text* label = textComponent.get();
    if (!label) return;
    const auto* labelRect = label->gameObject().getComponent<RectTransform>();
    const Rect line = labelRect && !labelRect->screenRect().empty() ? labelRect->screenRect() : rect;
    render::TextStyle style;
    style.pixelSize = label->pixelSize(scale);
    style.bold = label->bold;
    const float whole = context.backend.textWidth(shown(), style);
    const float before = context.backend.textWidth(shown(caret_), style);
    const float lineHeight = static_cast<float>(style.pixelSize) * 1.2f;
    const Vector2 start = Text::origin(line, {whole, lineHeight}, label->alignment);
    Color caretColor = label->color;
    caretColor.a *= alpha;
    const Vector2 topLeft = context.toWindow(Vector2{start.x + before, start.y});
    context.list.addRect(render::kNoTexture, {topLeft.x, topLeft.y, std::max(1.0f, scale * 2.0f), lineHeight},
                         caretColor);
}

}  // namespace engine::ui
