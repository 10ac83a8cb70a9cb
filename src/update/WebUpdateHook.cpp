/*
 * Creates the update component and wires it, with its wizard, to the main window. StartWebUpdate
 * may begin the control-file fetch early, before the window exists. AttachWebUpdate then moves the
 * component onto the window, marks system installs and connects the wizard request. It also runs
 * the check at start, which reuses that fetch. Either path calls endProgram when the updater must
 * take over.
 */
#include "WebUpdateHook.h"

#include "WebUpdate.h"
#include "WebUpdateWizard.h"
#include "udlgMain.h"

TWebUpdate* StartWebUpdate(const QString& programFolder, const QUrl& baseUrl, const QByteArray& publicKey,
                           bool checkAtStart, QObject* parent)
{
    auto* update = new TWebUpdate(baseUrl.isEmpty() ? TWebUpdate::DefaultBaseUrl() : baseUrl, parent);
    update->setObjectName(QStringLiteral("WebUpdate1"));
    // An empty key keeps the build's key, which the constructor already set through PublicKey's
    // default.
    if (!publicKey.isEmpty()) {
        update->PublicKey = publicKey;
    }
    if (checkAtStart) {
        update->beginCheck(programFolder);
    }
    return update;
}

void AttachWebUpdate(TdlgMain& window, TWebUpdate* update, bool checkAtStart, const std::function<void()>& endProgram)
{
    if (!update) {
        update = StartWebUpdate(window.dataFolder(), {}, {}, checkAtStart, &window);
    }
    update->setParent(&window);
    // An installed program is updated by the system's package manager, never by replacing its own files.
    update->SystemInstalled = window.folders().installed();
    auto* wizard = new TWebUpdateWizard(*update, &window);
    wizard->setObjectName(QStringLiteral("WebUpdateWizard1"));
    QObject::connect(&window, &TdlgMain::updateWizardRequested, wizard, [wizard, &window, endProgram] {
        if (wizard->Execute(window.dataFolder()) == TWebUpdateWizard::Result::RestartRequested) {
            endProgram();
        }
    });
    if (checkAtStart && update->DoUpdate(window.dataFolder()) == TWebUpdate::Outcome::RestartRequested) {
        endProgram();
    }
}
