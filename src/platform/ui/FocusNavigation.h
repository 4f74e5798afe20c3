#pragma once
// Where the keyboard / gamepad focus goes, decided by layout alone: from the focused
// control's rectangle, the nearest control whose centre lies in the pressed direction, with
// controls in line (overlapping across the direction) preferred over ones off to the side.
// No wrapping: at the edge of a screen the focus stays. The first focus of a screen is the
// first in reading order (top to bottom, then left to right) unless a control asks for it.
#include <vector>

#include "platform/ui/RectTransform.h"

namespace qmx {

enum class NavDirection { Up, Down, Left, Right };

// Index into `candidates` of the best next rectangle from `from`, or -1 when none lies that
// way. Canvas space: y runs down.
int NextInDirection(const UIRect& from, NavDirection direction,
                    const std::vector<UIRect>& candidates);

// Index of the first rectangle in reading order, or -1 for none. Rows: rectangles whose tops
// are within half the smaller height of each other read as one row.
int FirstInReadingOrder(const std::vector<UIRect>& candidates);

}  // namespace qmx
