#include "platform/ZoomKeys.h"

#include <QKeyEvent>

namespace qv::app {

ZoomKey zoomKeyOf(const QKeyEvent* event) {
    // The toolkit names the key by the symbol it typed; a key it names otherwise may
    // still have typed one of the characters.
    switch (event->key()) {
        case Qt::Key_Asterisk:
            return zoomKey('*');
        case Qt::Key_Plus:
            return zoomKey('+');
        case Qt::Key_Equal:
            return zoomKey('=');
        case Qt::Key_Minus:
            return zoomKey('-');
        default:
            break;
    }
    const QString text = event->text();
    return text.size() == 1 ? zoomKey(text.at(0).toLatin1()) : ZoomKey::None;
}

}  // namespace qv::app
