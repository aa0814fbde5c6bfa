#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/ref.h"
#include "engine/ui/action.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

// A one-line text field. A press on it takes the keyboard; typed text goes
// in at the caret, Backspace and Delete remove a character either side,
// Left, Right, Home and End move the caret, the paste shortcut inserts the
// clipboard's text (its line breaks dropped), and Enter or a press
// elsewhere ends the edit. Select-all (Ctrl+A) selects the whole text, and
// the caret's moves with Shift select from where it stood; typing, pasting,
// Backspace or Delete then replace or remove the selection. `characterLimit` bounds the length in characters
// (not bytes: "è" is one); 0 leaves it unbounded, and whatever would pass
// the bound is cut off.
class InputField : public Selectable {
public:
    Ref<Text> textComponent;
    // Shown while the field is empty.
    Ref<GameObject> placeholder;
    std::size_t characterLimit = 0;
    // A secret (a password): shown as one dot per character, the text itself
    // only in text().
    bool hidden = false;
    Action<const std::string&> onValueChanged;
    Action<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The caret's place, in characters from the start.
    std::size_t caret() const { return caret_; }
    // The selected characters, [first, last); empty when first == last.
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool isFocused() const { return focused_; }

    void Start() override { show(); }
    bool takesFocus() const override { return true; }
    void focusChanged(bool focused) override;
    void key(const KeyEvent& pressed) override;
    void typed(const std::string& text) override;
    void drawOver(render::DrawContext& context, const DrawArea& area) const override;

private:
    void insert(const std::string& text);
    // Removes the selected characters; false when none are selected.
    bool eraseSelection();
    // Puts the caret at `to`; with `select`, the selection's far end.
    void moveCaret(std::size_t to, bool select);
    void show();
    // What the field shows of its first `characters` characters (all by default).
    std::string shown(std::size_t characters = std::string::npos) const;
    std::size_t length() const;
    std::size_t byteOffset(std::size_t characters) const;

    std::string text_;
    std::size_t caret_ = 0;
    // Where the selection began; the caret's own place when none.
    std::size_t anchor_ = 0;
    bool focused_ = false;
};

// Characters in UTF-8 text, counting each code point once.
std::size_t utf8Length(const std::string& text);

}  // namespace engine::ui
