#pragma once

#include "WebUpdate.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

// The texts of the update wizard.
struct TWebUpdateWizardLanguage
{
    QString Welcome;
    QString StartButton;
    QString GetUpdateButton;
    QString ExitButton;
    QString NewVersionFound;
    QString CurrentVersion;
    QString NewVersion;
    QString NoNewVersion;
    QString NewVersionAvailable;
    QString CannotConnect;
    QString NoUpdateOnServer;
    QString WhatsNew;
    QString NextButton;
    QString ViewInNotepad;
    QString Components;
    QString Downloading;
    QString CurrentFileProgress;
    QString TotalProgress;
    QString CancelButton;
    QString UpdateComplete;
    QString ClickRestart;
    QString RestartButton;
    QString DownloadFailed;
    QString NoFilesFound;
};

// The Portuguese texts (WebUpdateWizardPortugese1).
TWebUpdateWizardLanguage WebUpdateWizardPortugese();

// The wizard window: welcome, version, what's new, components, download and final pages.
class TWebUpdateWizardForm : public QDialog
{
    Q_OBJECT

public:
    enum Page {
        WelcomePage,
        VersionPage,
        WhatsNewPage,
        ComponentsPage,
        DownloadPage,
        FinalPage,
    };

    TWebUpdateWizardForm(TWebUpdate& update, const TWebUpdateWizardLanguage& texts, QWidget* parent = nullptr);

    Page page() const;
    // The one button of the current page.
    QPushButton* button() const { return m_button; }
    QLabel* versionText() const { return m_versionText; }
    QTextBrowser* whatsNewText() const { return m_whatsNewText; }
    QListWidget* componentList() const { return m_components; }
    QProgressBar* fileProgressBar() const { return m_fileBar; }
    QProgressBar* totalProgressBar() const { return m_totalBar; }
    // The context menu of the what's-new text.
    QMenu* createWhatsNewMenu();
    bool restartRequested() const { return m_restart; }

    // Opens a text file in the desktop's text editor; replaceable so tests see what would open.
    std::function<bool(const QUrl&)> openUrl;

    void reject() override;

private:
    QWidget* makePage(const QString& heading, const QString& headingName = QString());
    void showPage(Page page, const QString& buttonText);
    void buttonClicked();
    void start();
    void getUpdate();
    void afterWhatsNew();
    void runDownload();
    void finish();
    void viewInNotepad();
    QString versionPageText() const;

    TWebUpdate& m_update;
    TWebUpdateWizardLanguage m_texts;
    TWebUpdate::Fetch m_fetch;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_versionText = nullptr;
    QTextBrowser* m_whatsNewText = nullptr;
    QListWidget* m_components = nullptr;
    QProgressBar* m_fileBar = nullptr;
    QProgressBar* m_totalBar = nullptr;
    QPushButton* m_button = nullptr;
    bool m_busy = false;
    bool m_closeRequested = false;
    bool m_updated = false;
    bool m_restart = false;
};

// The wizard component (WebUpdateWizard1): runs the wizard window for its update component.
class TWebUpdateWizard : public QObject
{
    Q_OBJECT

public:
    TWebUpdateWizard(TWebUpdate& update, QObject* parent = nullptr);

    TWebUpdateWizardLanguage Language = WebUpdateWizardPortugese();

    enum class Result {
        Closed,
        RestartRequested, // the updater runs; the program must end now
    };
    // Makes the program's folder the current folder and runs the wizard modally.
    Result Execute(const QString& startFolder);

private:
    TWebUpdate& m_update;
};
