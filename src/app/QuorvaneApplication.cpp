/*
 * Exceptions thrown by any event handler are shown to the user here instead of leaving the event
 * loop. The event then counts as unhandled.
 */
#include "QuorvaneApplication.h"

#include "DataError.h"
#include "DataErrorBox.h"
#include "Dialogs.h"

bool QuorvaneApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EDatabaseError& e) {
        ShowDataError(e);
    } catch (const std::exception& e) {
        Dialogs::current().error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}
