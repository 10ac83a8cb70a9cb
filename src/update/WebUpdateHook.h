#pragma once

#include <QUrl>
#include <functional>

class TdlgMain;

// Puts the update component (WebUpdate1) and its wizard (WebUpdateWizard1) on the main window, runs the check at
// start when asked, and runs the wizard on "Actualização ...". endProgram is called when the user let the updater
// take over, which needs the program to end. An empty baseUrl means the build's update server.
void AttachWebUpdate(TdlgMain& window, const QUrl& baseUrl, bool checkAtStart, const std::function<void()>& endProgram);
