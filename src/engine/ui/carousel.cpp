/*
 * The row is run by two values: page_, the target that settle() alone changes, and position_, the
 * fractional place where it stands. Drags move position_ directly, and their release picks the
 * nearest target. Update() then closes the gap, and endMoveIfResting() reports the end of the move
 * once the two are equal and no drag is held.
 */
#include "engine/ui/carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/time.h"

namespace engine::ui {

double Carousel::updateIdleUntil(double) const { return moving_ && !dragging_ ? kNextFrame : kNoWork; }

int Carousel::pageCount() const {
    const int per = std::max(1, itemsPerPage);
    // Rounds up, so a part-filled page counts: 7 items at 3 a page give (7 + 2) / 3 = 3.
    return (static_cast<int>(gameObject().children().size()) + per - 1) / per;
}

Vector2 Carousel::offsetOf(int index, Vector2 size) const {
    const int per = std::max(1, itemsPerPage);
    const float page = static_cast<float>(index / per);
    const float slot = static_cast<float>(index % per);
    // With 3 items a page, width 300 and position_ 0.5, item 4 is on page 1, slot 1: 150 + 100 =
    // 250.
    Vector2 offset{(page - position_) * size.x, 0.0f};
    if (slots == Slots::Across) {
        offset.x += slot * size.x / static_cast<float>(per);
    } else {
        // Rectangles run y up: the next slot lies lower.
        offset.y -= slot * size.y / static_cast<float>(per);
    }
    return offset;
}

void Carousel::goTo(int page, bool glide) {
    settle(page);
    if (!glide) {
        // If a move was under way, moving_ stays set and a later Update() fires onSettled.
        position_ = static_cast<float>(page_);
        return;
    }
    if (position_ != static_cast<float>(page_)) startMove();
}

void Carousel::startMove() {
    if (moving_) return;
    moving_ = true;
    onMoveStarted.invoke();
}

void Carousel::endMoveIfResting() {
    if (!moving_ || dragging_ || position_ != static_cast<float>(page_)) return;
    moving_ = false;
    onSettled.invoke(page_);
}

void Carousel::settle(int page) {
    const int clamped = std::clamp(page, 0, std::max(0, pageCount() - 1));
    const bool changed = clamped != page_;
    page_ = clamped;
    if (changed) onPageChanged.invoke(page_);
}

void Carousel::Update() {
    const float target = static_cast<float>(page_);
    if (dragging_) return;
    if (position_ != target) {
        const float step = snapSpeed * static_cast<float>(time().deltaTime);
        // The last step lands exactly on the target, which the equality test in endMoveIfResting()
        // relies on.
        position_ = std::abs(target - position_) <= step ? target : position_ + std::copysign(step, target - position_);
    }
    endMoveIfResting();
}

void Carousel::beginDrag(const PointerData&) {
    dragging_ = true;
    startMove();
}

void Carousel::drag(const PointerData& data) {
    if (data.rect.width <= 0.0f) return;
    const float last = static_cast<float>(std::max(0, pageCount() - 1));
    // The row may be pulled a quarter page past either end, which still rounds back to the end
    // page on release.
    position_ = std::clamp(position_ - data.delta.x / data.rect.width, -0.25f, last + 0.25f);
}

void Carousel::endDrag(const PointerData&) {
    dragging_ = false;
    settle(static_cast<int>(std::lround(position_)));
    endMoveIfResting();
}

}  // namespace engine::ui
