#pragma once

class TdlgMain;

// The main window's two report commands. Each creates its own report, prepares it, writes the page count into
// the footer, previews it in the report viewer and waits (the event loop running) until that viewer closes;
// the report is destroyed afterwards, also when a step fails (the error then goes on to the caller).
void ActionPrintFuncExecute(TdlgMain& main);
void ActionPrintMapaExecute(TdlgMain& main);

// Binds ActionPrintFunc and ActionPrintMapa of the window to the two commands, and ActionExportMapa to the export.
void ConnectReportCommands(TdlgMain& main);
