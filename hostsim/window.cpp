/*
 * Keeps the window's scroll position and last zoomed selection as plain state and logs each change
 * once it is stored.
 */
#include <algorithm>

#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

void Window::zoomToSelection() {
  VEL_HOST_CALL("Window.Zoom put");
  auto s = app_.active();
  zoomedTo_ = s->name() + "!" + formatAreas(s->selection(), false);
  app_.log().add("ActiveWindow.Zoom=True(" + zoomedTo_ + ")");
}

void Window::setScrollRow(int row) {
  VEL_HOST_CALL("Window.ScrollRow put");
  // The fixed column 1 leaves only the row to test, before the old position is overwritten.
  checkCell(row, 1);
  scrollRow_ = row;
  app_.log().add("ActiveWindow.ScrollRow=" + std::to_string(row));
}

void Window::setScrollColumn(int column) {
  VEL_HOST_CALL("Window.ScrollColumn put");
  checkCell(1, column);
  scrollColumn_ = column;
  app_.log().add("ActiveWindow.ScrollColumn=" + std::to_string(column));
}

void Window::smallScroll(int down, int up, int toRight, int toLeft) {
  VEL_HOST_CALL("Window.SmallScroll");
  // Stops at the sheet's edge: from row 3, 5 up gives -2, clamped to 1. The log keeps the amounts
  // asked for, not the distance moved.
  scrollRow_ = std::clamp(scrollRow_ + down - up, 1, kMaxRows);
  scrollColumn_ = std::clamp(scrollColumn_ + toRight - toLeft, 1, kMaxColumns);
  app_.log().add("ActiveWindow.SmallScroll(" + std::to_string(down) + "," + std::to_string(up) + "," +
                 std::to_string(toRight) + "," + std::to_string(toLeft) + ")");
}

}  // namespace vel::hostsim
