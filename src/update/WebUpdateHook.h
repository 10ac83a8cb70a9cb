#pragma once

#include <QUrl>
#include <functional>

class QObject;
class TdlgMain;
class TWebUpdate;

// Creates the update component for the program in programFolder; with the check at start on, it begins fetching
// the control file at once, so the server can answer while the splash shows. parent owns the component until
// AttachWebUpdate takes it. An empty baseUrl means the build's update server, an empty publicKey the build's key.
TWebUpdate* StartWebUpdate(const QString& programFolder, const QUrl& baseUrl, const QByteArray& publicKey,
                           bool checkAtStart, QObject* parent);

// Puts the update component (WebUpdate1) and its wizard (WebUpdateWizard1) on the main window, runs the check at
// start when asked (using the fetch StartWebUpdate began), and runs the wizard on "Actualização ...". endProgram
// is called when the user let the updater take over, which needs the program to end. A null update: one is made.
void AttachWebUpdate(TdlgMain& window, TWebUpdate* update, bool checkAtStart, const std::function<void()>& endProgram);
