#include "app/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// The spin box or combo box that AWidget is or belongs to (its line edit, say), if any.
QWidget* ValueControlOf(QWidget* AWidget) {
    for (QWidget* widget = AWidget; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr)
            return widget;
    return nullptr;
}

// The scroll bar that a turn over AControl moves instead: the one of the nearest scroll area around it.
QScrollBar* ScrollBarAround(QWidget* AControl, Qt::Orientation AOrientation) {
    for (QWidget* widget = AControl->parentWidget(); widget != nullptr; widget = widget->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return AOrientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    return nullptr;
}

} // namespace

TWheelGuard::TWheelGuard(QObject* AParent) : QObject(AParent) {
    qApp->installEventFilter(this);
}

TWheelGuard::~TWheelGuard() {
    qApp->removeEventFilter(this);
}

bool TWheelGuard::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (!AWatched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(AWatched);
    if (AEvent->type() == QEvent::Polish) {
        // A turn of the wheel would first give such a control the focus and then change its value.
        if (widget->focusPolicy() == Qt::WheelFocus && ValueControlOf(widget) == widget)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (AEvent->type() != QEvent::Wheel)
        return false;
    QWidget* control = ValueControlOf(widget);
    if (control == nullptr || control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()))
        return false;
    auto* wheel = static_cast<QWheelEvent*>(AEvent);
    const Qt::Orientation orientation =
        std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y()) ? Qt::Horizontal : Qt::Vertical;
    if (QScrollBar* bar = ScrollBarAround(control, orientation); bar != nullptr && bar->isVisible())
        QCoreApplication::sendEvent(bar, AEvent);
    return true;
}
