#pragma once

#include "engine/ui/action.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A horizontal row of pages seen one at a time through the carousel's own
// rectangle, which clips them. Its object's children are the pages, each as
// wide as the carousel. A drag moves the row with the finger; on release it
// glides to the nearest page. previous() and next() (the arrows) glide one
// page along. `page()` is the page it rests on or is gliding to.
//
// With `itemsPerPage` above 1 the children are items instead, that many to
// a page: the page's slots are the carousel's width (Across) or height
// (Down) shared out equally, and each item, laid out as if in the first
// slot, is moved to its own.
//
// A move is everything from the moment the row leaves its page (a drag
// begins, an arrow is pressed) until it rests on a page again, the same one
// or another: onMoveStarted is heard at its start and onSettled, with the
// page, at its end. Arrows pressed during a move make it longer, not a new one.
class Carousel : public Selectable {
public:
    enum class Slots { Across, Down };

    // Pages per second while gliding.
    float snapSpeed = 5.0f;
    int itemsPerPage = 1;
    Slots slots = Slots::Across;
    Action<int> onPageChanged;
    Action<> onMoveStarted;
    Action<int> onSettled;

    int page() const { return page_; }
    int pageCount() const;
    // Where the row stands, in pages: 1.5 is halfway from page 1 to page 2.
    float position() const { return position_; }

    // Without `glide` the row stands on the page at once, which is no move.
    void goTo(int page, bool glide = true);
    // Where child `index` is moved to, in pixels, for a carousel rectangle of
    // `size`: its page's place in the row and its slot on the page.
    Vector2 offsetOf(int index, Vector2 size) const;
    bool moving() const { return moving_; }
    void next() { goTo(page_ + 1); }
    void previous() { goTo(page_ - 1); }

    void Update() override;
    // A glide ends in onSettled; at rest, or while a finger holds the row,
    // Update has nothing to do.
    double updateIdleUntil(double frameStep) const override;
    bool draggable() const override { return true; }
    void beginDrag(const PointerData& data) override;
    void drag(const PointerData& data) override;
    void endDrag(const PointerData& data) override;

private:
    void settle(int page);
    void startMove();
    void endMoveIfResting();
    int page_ = 0;
    float position_ = 0.0f;
    bool dragging_ = false;
    bool moving_ = false;
};

}  // namespace engine::ui
