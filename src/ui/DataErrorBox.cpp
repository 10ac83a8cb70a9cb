/*
 * Chooses the box by the error's runtime type: a refused record gets a one-button warning placed
 * over the parent, and any other error gets the general error box.
 */
#include "DataErrorBox.h"

#include "DataError.h"
#include "Dialogs.h"

void ShowDataError(const EDatabaseError& error, QWidget* parent)
{
    if (dynamic_cast<const ERecordRefused*>(&error)) {
        Dialogs::current().ask(QStringLiteral("Atenção"), error.message(), Dialogs::Icon::Warning,
                               {Dialogs::Button::Entendido}, 0, parent);
        return;
    }
    Dialogs::current().error(error.message());
}
