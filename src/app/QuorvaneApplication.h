#pragma once

#include <QApplication>

// Reports an error that leaves an event handler in the standard error box; the event loop goes on.
class QuorvaneApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
