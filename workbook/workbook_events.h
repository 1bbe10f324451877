// The workbook's own events (open, before close) and the small services the
// sheet handlers share: switching the host's events back on after a stopped
// run, and the range intersection test of the change handlers.
#pragma once

#include "host/model/model.h"

namespace vel::workbook {

// Brings the user to the database sheet with a fresh list of stored jobs.
void onWorkbookOpen();

// Asks whether to save the current job to the records database as well.
// `cancel` is only ever set (true keeps the workbook open), never cleared.
void onWorkbookBeforeClose(bool& cancel);
// The before-close handler as the host layer calls it once Cancel is clear:
// true when the close is to be cancelled.
bool beforeCloseCancels();

// Switches the host's events on; touches nothing else.
void enableEvents();

// True when the host finds a common range of a and b.
bool isIntersecting(model::Range& a, model::Range& b);

}  // namespace vel::workbook
