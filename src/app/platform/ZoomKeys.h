#pragma once

#include "screen/C64Screen.h"

class QKeyEvent;

namespace qv::app {

// The zoom command of a key in every zoomable window, by the character the key typed
// after Shift and the keyboard layout, on the main keyboard or the numeric pad alike:
// "+" and "=" zoom in, "-" zooms out, "*" shows 100%. So what a key does follows the
// symbol it types, and agrees with the menus' "Zoom in\t+", "Zoom out\t-", "100%\t*".
ZoomKey zoomKeyOf(const QKeyEvent* event);

// Runs the zoom command of the key on a window with zoom100, zoomIn and zoomOut; false
// when the key stands for none.
template <class Window>
bool zoomByKey(const QKeyEvent* event, Window& window) {
    switch (zoomKeyOf(event)) {
        case ZoomKey::Reset:
            window.zoom100();
            return true;
        case ZoomKey::In:
            window.zoomIn();
            return true;
        case ZoomKey::Out:
            window.zoomOut();
            return true;
        case ZoomKey::None:
            break;
    }
    return false;
}

}  // namespace qv::app
