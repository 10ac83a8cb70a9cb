#pragma once

#include "Folders.h"

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TLMDExplorerBar;
class TJvTipOfDay;
class TdlgDM1;
class TPropertyStore;
class TRegisterPage;
class TMarkingPage;
class TMapPage;

// The main window: the navigation bar on the left, and either one embedded page (presentation, About) or the
// tabbed area with the three work pages.
class TdlgMain : public QWidget
{
    Q_OBJECT

public:
    // The page window that ShowFormPage embeds next.
    enum class PageClass {
        TdlgApresenta,
        TdlgAbout,
    };

    TdlgMain(TdlgDM1& dataModule, const Folders& folders, QWidget* parent = nullptr);
    ~TdlgMain() override;

    TdlgDM1& dm() const { return m_dm; }
    const Folders& folders() const { return m_folders; }
    QString programFolder() const { return m_folders.program; }
    QString dataFolder() const { return m_folders.data; }

    // The planning year: the caption of LMDSLAno, "2024" at every start.
    QString planningYear() const;
    void setPlanningYear(const QString& year);

    TLMDExplorerBar* LMDExplorerBar1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* formDisplay = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* LMDTabSheet1 = nullptr;
    QWidget* LMDTabSheet2 = nullptr;
    QWidget* LMDTabSheet3 = nullptr;
    QLabel* LMDSLAno = nullptr;
    TRegisterPage* RegisterPage = nullptr;
    TMarkingPage* MarkingPage = nullptr;
    TMapPage* MapPage = nullptr;
    TJvTipOfDay* JvTipOfDay = nullptr;
    TPropertyStore* storProp = nullptr;

    QObject* ActionManager1 = nullptr;
    QAction* ActionSaveServico = nullptr;
    QAction* ActionCancelServico = nullptr;
    QAction* ActionSaveFunc = nullptr;
    QAction* ActionCancelFunc = nullptr;
    QAction* ActionNewFunc = nullptr;
    QAction* ActionDeleteFunc = nullptr;
    QAction* ActionTipOfDay = nullptr;
    QAction* ActionDeleteDay = nullptr;
    QAction* ActionPrintFunc = nullptr;
    QAction* ActionPrintMapa = nullptr;
    QAction* ActionExportMapa = nullptr;

    // The page window embedded in formDisplay, if any.
    QWidget* currentPage() const { return m_page; }

    void ShowFormPage(PageClass pageClass);
    // Asks about the employee and service edits under way. False when a save the user asked for failed: its
    // message has been shown and the record is still open, so the page change must not go ahead.
    bool ConfirmPendingEdits();
    // An employee record with a name typed, or a service record, being edited and not yet saved.
    bool hasPendingEdits() const;
    // Evaluates every command's enabled rule; runs whenever the event loop is about to wait.
    void updateActions();

    void LMDExplorerBarStorage1Sections0Items0Click();
    void LMDExplorerBarStorage1Sections1Items0Click();
    void LMDExplorerBarStorage1Sections2Items0Click();
    void LMDExplorerBarStorage1Sections3Items0Click();
    void LMDExplorerBarStorage1Sections4Items0Click();
    void LMDExplorerBarStorage1Sections4Items1Click();
    void LMDExplorerBarStorage1Sections5Items0Click();

    // Ends the program at once, without the question about unsaved edits.
    void terminateProgram();

    // Run by FormCreate: puts the update components on the window and runs the check at start. Set by the program
    // before it creates the window, because the update library builds on this one.
    static std::function<void(TdlgMain&)> updateCheck;

signals:
    // The program must end now; the edits under way are abandoned.
    void terminateRequested();
    void updateWizardRequested();
    // A work page was shown: its set-up handler runs now.
    void workPageEntered(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool employeeNameTyped() const;
    bool employeeEditPending() const;
    void enterWorkPage(int index);
    bool saveService();
    void showTabbedArea(QWidget* page);
    void setNavigationHandlers(bool home, bool about, bool workPages);
    void onTabChanged(int index);
    void ActionSaveServicoExecute();
    void ActionCancelServicoExecute();
    void ActionTipOfDayExecute();
    QAction* makeAction(const char* name, const QString& caption);

    TdlgDM1& m_dm;
    Folders m_folders;
    QPointer<QWidget> m_page;
    QVBoxLayout* m_displayLayout = nullptr;
    bool m_shown = false;
    bool m_closingDirectly = false;
    bool m_tipsShown = false;
    int m_lastTab = 0;
};

// Work-page captions, as the window shows them.
QString WorkCaption(const QString& year);
