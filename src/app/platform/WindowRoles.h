#pragma once

namespace qv::app {

// Makes the program's top-level windows that are plain widgets (the catalogue, the
// GEOS viewers, the C64 screens) known to screen readers as windows, named by their
// caption, as the main window (a frame) and the dialogs already are. Without it they
// are announced as anonymous fillers. Safe to call more than once.
void installWindowRoles();

}  // namespace qv::app
