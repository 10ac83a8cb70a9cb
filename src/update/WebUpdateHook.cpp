#include "WebUpdateHook.h"

#include "WebUpdate.h"
#include "WebUpdateWizard.h"
#include "udlgMain.h"

void AttachWebUpdate(TdlgMain& window, const QUrl& baseUrl, bool checkAtStart, const std::function<void()>& endProgram)
{
    auto* update = new TWebUpdate(baseUrl.isEmpty() ? TWebUpdate::DefaultBaseUrl() : baseUrl, &window);
    update->setObjectName(QStringLiteral("WebUpdate1"));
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
