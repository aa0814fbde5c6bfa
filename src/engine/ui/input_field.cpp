/*
 * Keeps the text, caret and selection of a one-line field, and draws the caret and selection over
 * its label. Positions are counted in characters and turned into byte offsets only where the
 * string is cut or extended, so an edit does not split a UTF-8 sequence. New text first loses its
 * control characters; an edit then changes the string, puts caret and anchor inside it, refreshes
 * the label through show() and last tells the listeners. Moves of the caret touch neither label
 * nor listeners.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "engine/render/render_backend.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

// In UTF-8 the bytes after a character's first have 10 as their top bits: "è" is C3 A8, and A8 &
// C0 gives 80.
bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where character `characters` of UTF-8 text begins; the text's size when it
// has no more than that many.
std::size_t offsetOfCharacter(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only first bytes are counted: in "aèb" character 2 begins at byte 3, because "è" takes
        // two.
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
        // Without the cast, the bytes of "è" would be negative where char is signed, and be
        // dropped as control characters.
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
    // The offset is at most the size, so this only ever shortens: with a limit of 2, "aèb" keeps
    // its first three bytes.
    if (characterLimit > 0) text.resize(offsetOfCharacter(text, characterLimit));
    const bool changed = text != text_;
    text_ = std::move(text);
    // Both ends stay put if the new text reaches that far; caret 5 becomes 3 in a text of three
    // characters.
    caret_ = std::min(caret_, length());
    anchor_ = std::min(anchor_, length());
    show();
    if (changed) onValueChanged.invoke(text_);
}

void InputField::insert(const std::string& typed) {
    std::string kept = printable(typed);
    if (kept.empty()) return;
    // Goes before the room is measured, so that replaced characters make space: at a full limit of
    // 10 with 4 selected, 4 new ones fit.
    eraseSelection();
    if (characterLimit > 0) {
        // The lengths are unsigned: without the test, a text already longer than the limit would
        // wrap round to an enormous room.
        const std::size_t room = characterLimit > length() ? characterLimit - length() : 0;
        kept.resize(offsetOfCharacter(kept, room));
    }
    text_.insert(byteOffset(caret_), kept);
    caret_ += utf8Length(kept);
    anchor_ = caret_;
    show();
    onValueChanged.invoke(text_);
}

// Leaves the label and listeners to the caller, so typing over a selection reports one change and
// not two.
bool InputField::eraseSelection() {
    const std::size_t first = selectionStart();
    const std::size_t last = selectionEnd();
    if (first == last) return false;
    text_.erase(byteOffset(first), byteOffset(last) - byteOffset(first));
    caret_ = anchor_ = first;
    return true;
}

void InputField::moveCaret(std::size_t to, bool select) {
    caret_ = std::min(to, length());
    if (!select) anchor_ = caret_;
}

void InputField::focusChanged(bool focused) {
    // A repeated call does nothing: once Enter has ended the edit, losing the focus again does not
    // invoke onEndEdit a second time.
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        caret_ = anchor_ = length();
    } else {
        onEndEdit.invoke(text_);
    }
}

void InputField::key(const KeyEvent& pressed) {
    const bool selected = selectionStart() != selectionEnd();
    // Cases that changed the text break out to the refresh and notification at the end; those that
    // only move the caret, or find nothing to remove, return. Paste returns too, since insert()
    // has already done both.
    switch (pressed.key) {
        case Key::Backspace:
            if (eraseSelection()) break;
            if (caret_ == 0) return;
            text_.erase(byteOffset(caret_ - 1), byteOffset(caret_) - byteOffset(caret_ - 1));
            caret_ = anchor_ = caret_ - 1;
            break;
        case Key::Delete:
            if (eraseSelection()) break;
            if (caret_ >= length()) return;
            text_.erase(byteOffset(caret_), byteOffset(caret_ + 1) - byteOffset(caret_));
            break;
        // Without Shift a move out of a selection starts from its edge.
        case Key::Left:
            // With [2, 5) selected, Left goes to 2 and Right to 5. The test against 0 keeps the
            // unsigned caret from wrapping; Right needs none, as moveCaret() stops at the length.
            moveCaret(selected && !pressed.shift ? selectionStart() : (caret_ > 0 ? caret_ - 1 : 0), pressed.shift);
            return;
        case Key::Right:
            moveCaret(selected && !pressed.shift ? selectionEnd() : caret_ + 1, pressed.shift);
            return;
        case Key::Home:
            moveCaret(0, pressed.shift);
            return;
        case Key::End:
            moveCaret(length(), pressed.shift);
            return;
        case Key::SelectAll:
            anchor_ = 0;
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

// drawOver() measures this same string, so in a hidden field the caret lines up with the dots and
// not with the letters.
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
    if (!focused_) return;
    const Text* label = textComponent.get();
    if (!label) return;
    const auto* labelRect = label->gameObject().getComponent<RectTransform>();
    // The field's own rectangle stands in while the label has no RectTransform or has not been
    // laid out.
    const Rect line = labelRect && !labelRect->screenRect().empty() ? labelRect->screenRect() : rect;
    render::TextStyle style;
    style.pixelSize = label->pixelSize(scale);
    style.bold = label->bold;
    const float whole = context.backend.textWidth(shown(), style);
    const float lineHeight = static_cast<float>(style.pixelSize) * 1.2f;
    const Vector2 start = Text::origin(line, {whole, lineHeight}, label->alignment);
    const auto at = [&](std::size_t characters) {
        return context.toWindow(Vector2{start.x + context.backend.textWidth(shown(characters), style), start.y});
    };
    Color ink = label->color;
    ink.a *= alpha;
    // The selection stands still; the caret blinks twice a second.
    if (selectionStart() != selectionEnd()) {
        const Vector2 from = at(selectionStart());
        const Vector2 to = at(selectionEnd());
        Color marked = ink;
        marked.a *= 0.3f;
        context.list.addRect(render::kNoTexture, {from.x, from.y, to.x - from.x, lineHeight}, marked);
    }
    // The next half-second boundary, where the caret appears or goes: at 3.2 it is (6 + 1) / 2 =
    // 3.5. This precedes the return below so that a hidden caret also names the time of its next
    // change.
    context.redrawBy((std::floor(context.time * 2.0) + 1.0) / 2.0);
    if (std::fmod(context.time, 1.0) >= 0.5) return;
    const Vector2 caretAt = at(caret_);
    context.list.addRect(render::kNoTexture, {caretAt.x, caretAt.y, std::max(1.0f, scale * 2.0f), lineHeight}, ink);
}

}  // namespace engine::ui
