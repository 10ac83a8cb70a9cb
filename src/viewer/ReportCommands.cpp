/*
 * Runs the main window's report commands through one shared sequence: create the report form on
 * the data module's connection, fill it through a command-specific callback, build its pages,
 * write the page count into a footer label, then hand it to the preview. The callback can abort
 * quietly by returning false. ConnectReportCommands ties the window's three actions to these
 * functions.
 */
#include "ReportCommands.h"

#include "DateEdit.h"
#include "Dialogs.h"
#include "ExportCommands.h"
#include "MapPage.h"
#include "QRSimplePreview.h"
#include "ReportConventions.h"
#include "uImpFeriasFunc.h"
#include "uImpMapaFerias.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QComboBox>
#include <QCoreApplication>
#include <memory>

namespace {

// Steps 1 to 7 of every report command; prepare returns false for a silent abort.
template <class Form, class Prepare>
void RunReportCommand(TdlgMain& main, const QString& pageCountLabel, Prepare prepare)
{
    // Registered again on every run, so each Preview() below goes to TQRSimplePreview whatever
    // handler was set before.
    TQRSimplePreview::Register();
    // Held by this call alone, so a second command while a viewer is open never touches this report.
    const std::unique_ptr<Form> form = std::make_unique<Form>(main.dm().FDConnection);
    // Nothing has been built at this point, so an abort leaves no pages behind; the unique_ptr
    // still destroys the form on return.
    if (!prepare(*form))
        return;
    // Prepare() builds the pages and returns their number; the footer can only hold the count once
    // the build is done, so it is written afterwards.
    const int pages = form->QuickRep1.Prepare();
    form->QuickRep1.definition.setCaption(pageCountLabel, QString::number(pages));
    form->QuickRep1.Preview();
}

} // namespace

void ActionPrintFuncExecute(TdlgMain& main)
{
    // The functionary report writes its page count into QRLabel11.
    RunReportCommand<TfrmImpFeriasFunc>(main, QStringLiteral("QRLabel11"), [&main](TfrmImpFeriasFunc& form) {
        // The combo box's text at the employee index chosen on the map page is the name the report
        // is filtered by.
        const QString name = main.MapPage->cbFuncMapa->itemText(main.MapPage->chosenEmployee());
        PrepareFuncReport(form, main.dm(), name, main.planningYear());
        return true;
    });
}

void ActionPrintMapaExecute(TdlgMain& main)
{
    // The map report writes its page count into QRLabel7 and takes its period from the map page's
    // two date edits.
    RunReportCommand<TfrmImpMapaFerias>(main, QStringLiteral("QRLabel7"), [&main](TfrmImpMapaFerias& form) {
        QString warning;
        // On false, PrepareMapReport fills warning with the reason, and that text is shown as is.
        if (PrepareMapReport(form, main.MapPage->JvDateEdit1->text(), main.MapPage->JvDateEdit2->text(),
                             main.planningYear(), SystemDateSeparator(), &warning))
            return true;
        // A single "Entendido" button, which is also the default (index 0), owned by the main
        // window.
        Dialogs::current().ask(QStringLiteral("Atenção"), warning, Dialogs::Icon::Warning, {Dialogs::Button::Entendido},
                               0, &main);
        // The user has already been told, so the command ends without building or previewing.
        return false;
    });
}

// The window is the connection context, so the lambdas, which hold the window by reference, are
// disconnected when it is destroyed.
void ConnectReportCommands(TdlgMain& main)
{
    QObject::connect(main.ActionPrintFunc, &QAction::triggered, &main, [&main] { ActionPrintFuncExecute(main); });
    QObject::connect(main.ActionPrintMapa, &QAction::triggered, &main, [&main] { ActionPrintMapaExecute(main); });
    QObject::connect(main.ActionExportMapa, &QAction::triggered, &main, [&main] { ActionExportMapaExecute(main); });
}
