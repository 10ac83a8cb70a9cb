/*
 * Runs the map export. It proposes a file named after the planning year in the user's documents
 * folder and takes the format from the chosen name. It then writes the year's marks under a wait
 * cursor and shows the error message when the write fails.
 */
#include "ExportCommands.h"

#include "Dialogs.h"
#include "PageStyle.h"
#include "VacationExport.h"
#include "ViewerDialogs.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QStandardPaths>

namespace {

const QString CsvExtension = QStringLiteral(".csv");
const QString IcsExtension = QStringLiteral(".ics");

} // namespace

void ActionExportMapaExecute(TdlgMain& main)
{
    const QString year = main.planningYear();
    // The suggested name ends in .csv, so accepting it as offered exports CSV.
    const FileDialogRequest request{
        QStringLiteral("Guardar como"),
        QStringLiteral("Folha de cálculo CSV (*.csv)|*.csv|Calendário iCalendar (*.ics)|*.ics"),
        QStringLiteral("Férias ") + year + CsvExtension,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    const QString path = ViewerDialogs::chooseSaveFile(nullptr, request, {CsvExtension, IcsExtension});
    // An empty path ends the command with nothing written.
    if (path.isEmpty()) {
        return;
    }
    // The extension that comes last in the name decides, so "mapa.csv.ics" is a calendar.
    const VacationExportFormat format = path.lastIndexOf(IcsExtension) > path.lastIndexOf(CsvExtension)
        ? VacationExportFormat::ICalendar
        : VacationExportFormat::Csv;
    QString error;
    bool written = false;
    {
        // The block ends the wait cursor before an error dialog can open.
        const WaitCursor hourglass;
        written = WriteVacationExport(main.dm().FDConnection, year, format, path, &error);
    }
    if (!written) {
        Dialogs::current().error(error);
    }
}
