#pragma once

class TdlgMain;

// "Exportar..." on the general map page: the planning year's marked days to a CSV or iCalendar file, through the
// viewer's save dialog and extension rule; the extension in the chosen name picks the format.
void ActionExportMapaExecute(TdlgMain& main);
