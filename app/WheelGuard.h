#pragma once
// The mouse wheel changes only what the user has clicked or tabbed into: a turn over a quantity or a
// drop-down list that has not the keyboard focus scrolls what holds it (the window's bands) and leaves
// the value as it is.

#include <QObject>

class QEvent;

// Watches every wheel turn of the program while it exists; made once, by the main window.
class TWheelGuard : public QObject {
public:
    explicit TWheelGuard(QObject* AParent);
    ~TWheelGuard() override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};
