#include "platform/WindowRoles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>

namespace qv::app {

namespace {

QAccessibleInterface* windowRole(const QString& className, QObject* object) {
    // Only our own classes: the toolkit's windows (menus, dialogs, main windows,
    // floating docks) describe themselves.
    if (!className.startsWith(QLatin1String("qv::app::")))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || qobject_cast<QDialog*>(widget) ||
        qobject_cast<QMainWindow*>(widget))
        return nullptr;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Tool)
        return nullptr;
    // Its name is the caption (the accessible name when one is set).
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void installWindowRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(windowRole);
        return true;
    }();
    (void)installed;
}

}  // namespace qv::app
