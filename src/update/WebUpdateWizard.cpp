/*
 * Runs the interactive update as a fixed-size modal dialog: a picture on the left and a stack of
 * pages on the right, all served by one button whose action depends on the page shown. The form
 * asks TWebUpdate for the control file and shows the version comparison, the what's-new text and
 * the optional components. It then runs the download with live progress bars and may finally start
 * the updater. Each step calls the component and blocks until it returns, so m_busy marks when a
 * close has to go through cancel() and be acted on later. TWebUpdateWizard::Execute builds the
 * form, centres it and reports whether the program must end.
 */
#include "WebUpdateWizard.h"

#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QPixmap wizardPicture(const QSize& size)
{
    // The pixmap starts transparent, and the renderer scales the SVG resource to fill it.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QStringLiteral(":/update/wizard.svg")).render(&painter);
    return picture;
}

// Progress shown in thousandths, so byte counts of any size fit the bar.
void setProgress(QProgressBar* bar, qint64 done, qint64 total)
{
    // For example, 512 of 2048 bytes gives 250. A total of 0 leaves the bar empty, and the clamp
    // holds a count past the total at 1000.
    bar->setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0);
}

} // namespace

// These texts cover every page, button and message the form shows. CannotConnect ends mid-sentence
// because start() puts NoUpdateOnServer on the next line to complete it.
TWebUpdateWizardLanguage WebUpdateWizardPortugese()
{
    TWebUpdateWizardLanguage t;
    t.Welcome = QStringLiteral("Clique iniciar para verificar se há novas atualizações...");
    t.StartButton = QStringLiteral("Iniciar");
    t.GetUpdateButton = QStringLiteral("Obter atualização");
    t.ExitButton = QStringLiteral("Sair");
    t.NewVersionFound = QStringLiteral("Nova versão encontrada");
    t.CurrentVersion = QStringLiteral("Versão atual");
    t.NewVersion = QStringLiteral("Nova versão");
    t.NoNewVersion = QStringLiteral("Não há novas versões disponíveis.");
    t.NewVersionAvailable = QStringLiteral("Nova versão disponível.");
    t.CannotConnect = QStringLiteral("Não foi possível conectar ao servidor de atualização ou");
    t.NoUpdateOnServer = QStringLiteral("Nenhuma atualização encontrada no servidor...");
    t.WhatsNew = QStringLiteral("O que há de novo");
    t.NextButton = QStringLiteral("Próximo");
    t.ViewInNotepad = QStringLiteral("Exibir no Notepad");
    t.Components = QStringLiteral("Componentes da aplicação disponíveis");
    t.Downloading = QStringLiteral("Fazendo o download dos arquivos");
    t.CurrentFileProgress = QStringLiteral("Progresso do arquivo atual");
    t.TotalProgress = QStringLiteral("Progresso total");
    t.CancelButton = QStringLiteral("Cancelar");
    t.UpdateComplete = QStringLiteral("Atualização concluída...");
    t.ClickRestart = QStringLiteral("Clique reiniciar para iniciar a aplicação atualizada.");
    t.RestartButton = QStringLiteral("Reiniciar");
    t.DownloadFailed = QStringLiteral("Falha no download da atualização");
    t.NoFilesFound = QStringLiteral("Nenhum arquivo encontrado para a atualização");
    return t;
}

TWebUpdateWizardForm::TWebUpdateWizardForm(TWebUpdate& update, const TWebUpdateWizardLanguage& texts, QWidget* parent)
    : QDialog(parent)
    , openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , m_update(update)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("WebUpdateWizardForm"));
    setWindowTitle(QString());
    // These hints leave only a title bar and a close button, with no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The width is the 130-pixel picture plus the page area, and the picture is as tall as the
    // dialog.
    setFixedSize(474, 284);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setFixedSize(130, 284);
    picture->setPixmap(wizardPicture(picture->size()));

    m_pages = new QStackedWidget(this);
    // page() casts the stack index straight to Page, so pages must be added here in the enum's
    // order.
    auto* welcome = makePage(QString());
    auto* welcomeText = new QLabel(m_texts.Welcome, welcome);
    welcomeText->setObjectName(QStringLiteral("WelcomeText"));
    welcomeText->setWordWrap(true);
    welcome->layout()->addWidget(welcomeText);
    static_cast<QVBoxLayout*>(welcome->layout())->addStretch();

    auto* version = makePage(QString());
    m_versionText = new QLabel(version);
    m_versionText->setObjectName(QStringLiteral("VersionText"));
    // Plain text keeps version strings and descriptions from the control file from being read as
    // markup.
    m_versionText->setTextFormat(Qt::PlainText);
    m_versionText->setWordWrap(true);
    m_versionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    version->layout()->addWidget(m_versionText);
    static_cast<QVBoxLayout*>(version->layout())->addStretch();

    auto* whatsNew = makePage(m_texts.WhatsNew, QStringLiteral("WhatsNewHeading"));
    m_whatsNewText = new QTextBrowser(whatsNew);
    m_whatsNewText->setObjectName(QStringLiteral("WhatsNewText"));
    // The browser takes the application font instead of the dialog's bold Verdana.
    m_whatsNewText->setFont(QApplication::font());
    m_whatsNewText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_whatsNewText, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = createWhatsNewMenu();
        // The menu is built fresh for each request and deleted once exec returns.
        menu->exec(m_whatsNewText->viewport()->mapToGlobal(at));
        delete menu;
    });
    whatsNew->layout()->addWidget(m_whatsNewText);

    auto* components = makePage(m_texts.Components, QStringLiteral("ComponentsHeading"));
    m_components = new QListWidget(components);
    m_components->setObjectName(QStringLiteral("ComponentList"));
    components->layout()->addWidget(m_components);

    auto* download = makePage(m_texts.Downloading, QStringLiteral("DownloadHeading"));
    auto* fileLabel = new QLabel(m_texts.CurrentFileProgress, download);
    m_fileBar = new QProgressBar(download);
    m_fileBar->setObjectName(QStringLiteral("FileProgress"));
    auto* totalLabel = new QLabel(m_texts.TotalProgress, download);
    m_totalBar = new QProgressBar(download);
    m_totalBar->setObjectName(QStringLiteral("TotalProgress"));
    // Both bars count in thousandths, matching setProgress.
    for (QProgressBar* bar : {m_fileBar, m_totalBar}) {
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
    }
    download->layout()->addWidget(fileLabel);
    download->layout()->addWidget(m_fileBar);
    download->layout()->addWidget(totalLabel);
    download->layout()->addWidget(m_totalBar);
    static_cast<QVBoxLayout*>(download->layout())->addStretch();
    // A new file resets only the file bar; the total bar moves only through totalProgress.
    connect(&m_update, &TWebUpdate::fileStarted, m_fileBar, [this] { m_fileBar->setValue(0); });
    connect(&m_update, &TWebUpdate::fileProgress, this,
            [this](qint64 done, qint64 total) { setProgress(m_fileBar, done, total); });
    connect(&m_update, &TWebUpdate::totalProgress, this,
            [this](qint64 done, qint64 total) { setProgress(m_totalBar, done, total); });

    auto* final = makePage(QString());
    auto* complete = new QLabel(m_texts.UpdateComplete + QLatin1Char('\n') + m_texts.ClickRestart, final);
    complete->setObjectName(QStringLiteral("FinalText"));
    complete->setWordWrap(true);
    final->layout()->addWidget(complete);
    static_cast<QVBoxLayout*>(final->layout())->addStretch();

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("WizardButton"));
    m_button->setDefault(true);
    m_button->setMinimumWidth(150);
    connect(m_button, &QPushButton::clicked, this, &TWebUpdateWizardForm::buttonClicked);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(12, 12, 12, 12);
    right->addWidget(m_pages, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_button);
    right->addLayout(buttonRow);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(right, 1);

    // The form opens on the welcome page.
    showPage(WelcomePage, m_texts.StartButton);
}

QWidget* TWebUpdateWizardForm::makePage(const QString& heading, const QString& headingName)
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!heading.isEmpty()) {
        auto* label = new QLabel(heading, page);
        label->setObjectName(headingName);
        layout->addWidget(label);
    }
    m_pages->addWidget(page);
    return page;
}

TWebUpdateWizardForm::Page TWebUpdateWizardForm::page() const
{
    return Page(m_pages->currentIndex());
}

void TWebUpdateWizardForm::showPage(Page page, const QString& buttonText)
{
    m_pages->setCurrentIndex(page);
    m_button->setText(buttonText);
    // Every page change re-enables the button, undoing the disable in start().
    m_button->setEnabled(true);
}

void TWebUpdateWizardForm::reject()
{
    // While the server is being asked, closing waits for the request to stop; a download is cancelled.
    if (m_busy) {
        // The flag is read once the blocking call returns in start() or runDownload(), which then
        // close the dialog.
        m_closeRequested = true;
        m_update.cancel();
        return;
    }
    QDialog::reject();
}

void TWebUpdateWizardForm::buttonClicked()
{
    switch (page()) {
    case WelcomePage:
        start();
        break;
    case VersionPage:
        // Two cases share this page, and the button's text tells them apart. The text passed to
        // showPage in start() must stay exactly GetUpdateButton for the update path.
        if (m_button->text() == m_texts.GetUpdateButton) {
            getUpdate();
        } else {
            reject();
        }
        break;
    case WhatsNewPage:
        afterWhatsNew();
        break;
    case ComponentsPage:
        runDownload();
        break;
    case DownloadPage:
        // The download() call still running in runDownload() returns, and runDownload() decides
        // what follows.
        m_update.cancel();
        break;
    case FinalPage:
        finish();
        break;
    }
}

void TWebUpdateWizardForm::start()
{
    // Disabled so the click cannot re-enter while fetchControlFile waits in its local event loop;
    // showPage turns it back on.
    m_button->setEnabled(false);
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If beginCheck or beginFetch already started a fetch, this waits for that one instead of
    // starting another.
    m_fetch = m_update.fetchControlFile();
    QApplication::restoreOverrideCursor();
    m_busy = false;
    using Status = TWebUpdate::Fetch::Status;
    // A close during the wait, an aborted fetch or no connection at all closes the dialog
    // silently. Every other failure shows a message on the version page with only an exit button.
    if (m_closeRequested || m_fetch.status == Status::Aborted || m_fetch.status == Status::NoConnection) {
        QDialog::reject();
        return;
    }
    if (m_fetch.status != Status::Ok) {
        m_versionText->setText(m_texts.CannotConnect + QLatin1Char('\n') + m_texts.NoUpdateOnServer);
        showPage(VersionPage, m_texts.ExitButton);
        return;
    }
    // The same comparison picks the log line and whether the button offers the update.
    const bool newer = m_update.isNewer(m_fetch.control);
    m_update.log(newer ? QStringLiteral("newer version found") : QStringLiteral("no newer version"));
    m_versionText->setText(versionPageText());
    showPage(VersionPage, newer ? m_texts.GetUpdateButton : m_texts.ExitButton);
}

QString TWebUpdateWizardForm::versionPageText() const
{
    const ControlFile& control = m_fetch.control;
    // isNewer is called again here, so the text always agrees with the button start() chose.
    if (!m_update.isNewer(control)) {
        return m_texts.NoNewVersion;
    }
    const QString found = m_texts.NewVersionFound + QStringLiteral(" :");
    const QString current = m_texts.CurrentVersion + QStringLiteral(" : ");
    const QString next = m_texts.NewVersion + QStringLiteral(" : ");
    switch (control.kind) {
    case ControlFile::Kind::Date: {
        // The current-date line is left empty when the program file has no date. In that case
        // currentDate() gives 1 January 1980, which equals NoDate(), so 1980 is never shown as the
        // current version.
        const QDate currentDate = m_update.currentDate().date();
        const QString currentLine
            = currentDate == TWebUpdate::NoDate() ? QString() : current + TWebUpdate::DateText(currentDate);
        return found + QLatin1Char('\n') + currentLine + QLatin1Char('\n') + next
            + TWebUpdate::DateText(control.date, control.time) + QStringLiteral("\n\n") + control.description;
    }
    case ControlFile::Kind::Version:
        return found + QLatin1Char('\n') + current + m_update.CurrentVersion + QLatin1Char('\n') + next
            + control.version + QStringLiteral("\n\n") + control.description;
    // A size-based control file has nothing to display, so it falls through to the generic
    // NewVersionAvailable text.
    case ControlFile::Kind::Size:
        break;
    }
    return m_texts.NewVersionAvailable;
}

void TWebUpdateWizardForm::getUpdate()
{
    const QString whatsNew = m_fetch.control.whatsNew;
    // With no what's-new text, its page is skipped and the flow goes straight to the file list.
    if (whatsNew.isEmpty()) {
        afterWhatsNew();
        return;
    }
    // Text with the rich marker is shown as HTML; anything else is shown as plain text.
    if (IsRichWhatsNew(whatsNew)) {
        m_whatsNewText->setHtml(whatsNew);
    } else {
        m_whatsNewText->setPlainText(whatsNew);
    }
    showPage(WhatsNewPage, m_texts.NextButton);
}

void TWebUpdateWizardForm::afterWhatsNew()
{
    const QList<UpdateFile>& files = m_fetch.control.files;
    // A control file listing no files ends the wizard after a notice, and nothing is downloaded.
    if (files.isEmpty()) {
        m_update.log(QStringLiteral("no file to update"));
        Dialogs::current().message(QApplication::applicationDisplayName(), m_texts.NoFilesFound,
                                   Dialogs::Icon::Information);
        QDialog::reject();
        return;
    }
    // For a system-installed program the user is told about the package manager, and the wizard
    // closes before any file is listed.
    if (m_update.refuseInstalledUpdate()) {
        QDialog::reject();
        return;
    }
    // One row is added per file in control.files order, so row i stands for file index i, which
    // runDownload passes on.
    m_components->clear();
    bool choice = false;
    for (const UpdateFile& file : files) {
        auto* item = new QListWidgetItem(file.description.isEmpty() ? QStringLiteral("Application") : file.description,
                                         m_components);
        item->setCheckState(Qt::Checked);
        if (file.mandatory) {
            // Mandatory files stay checked, and removing both flags keeps them from being
            // unchecked and greys them out.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable & ~Qt::ItemIsEnabled);
        } else {
            choice = true;
        }
    }
    // When every file is mandatory there is nothing to choose, so the components page is skipped.
    // For example, two mandatory files go straight to the download.
    if (choice) {
        showPage(ComponentsPage, m_texts.NextButton);
    } else {
        runDownload();
    }
}

void TWebUpdateWizardForm::runDownload()
{
    QList<int> chosen;
    // Row indexes are file indexes, as afterWhatsNew built them. If the user unchecks every
    // optional row and no file is mandatory, chosen is empty.
    for (int i = 0; i < m_components->count(); ++i) {
        if (m_components->item(i)->checkState() == Qt::Checked) {
            chosen << i;
        }
    }
    m_fileBar->setValue(0);
    m_totalBar->setValue(0);
    showPage(DownloadPage, m_texts.CancelButton);
    // While this is set, closing the window cancels the download instead of closing the dialog
    // mid-transfer.
    m_busy = true;
    QString error;
    const TWebUpdate::Download result
        = chosen.isEmpty() ? TWebUpdate::Download::Done : m_update.download(m_fetch.control, chosen, &error);
    m_busy = false;
    switch (result) {
    case TWebUpdate::Download::Done:
        m_updated = !chosen.isEmpty();
        // A close requested during a download that still succeeded closes the dialog without the
        // final page. m_restart stays false, so no updater is started.
        if (m_closeRequested) {
            QDialog::reject();
            return;
        }
        showPage(FinalPage, m_updated ? m_texts.RestartButton : m_texts.ExitButton);
        return;
    case TWebUpdate::Download::Failed:
        // A failure shows its message before closing; a cancelled download closes without one.
        Dialogs::current().message(QApplication::applicationDisplayName(), m_texts.DownloadFailed,
                                   Dialogs::Icon::Error);
        break;
    case TWebUpdate::Download::Cancelled:
        break;
    }
    QDialog::reject();
}

void TWebUpdateWizardForm::finish()
{
    // The updater is offered only when files were downloaded and some of them belong to the
    // running program. Declining still accepts the dialog, and those files stay waiting for the
    // updater.
    if (m_updated && m_update.restartNeeded()
        && Dialogs::current().ask(QStringLiteral("Atenção"),
                                  QStringLiteral("Shutdown application to update executable files ?"),
                                  Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 0, this)
            == Dialogs::Button::Sim) {
        QString error;
        // Only a started updater sets m_restart, which Execute turns into RestartRequested. If it
        // fails to start, the error is shown and the dialog closes normally.
        if (m_update.startUpdater(&error)) {
            m_restart = true;
        } else {
            Dialogs::current().error(error);
        }
    }
    accept();
}

QMenu* TWebUpdateWizardForm::createWhatsNewMenu()
{
    // The menu is parented to the browser, but its caller deletes it after exec.
    auto* menu = new QMenu(m_whatsNewText);
    menu->addAction(m_texts.ViewInNotepad, this, &TWebUpdateWizardForm::viewInNotepad);
    return menu;
}

void TWebUpdateWizardForm::viewInNotepad()
{
    // The editor reads the file after this returns, so it stays; the temporary folder is cleared by the system.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("whatsnew-XXXXXX.txt")));
    file.setAutoRemove(false);
    // If the temporary file cannot be created, nothing is shown.
    if (!file.open()) {
        return;
    }
    file.write(m_whatsNewText->toPlainText().toUtf8());
    file.close();
    // openUrl is a replaceable member that defaults to QDesktopServices, which hands the file to
    // the system's handler for its type.
    openUrl(QUrl::fromLocalFile(file.fileName()));
}

TWebUpdateWizard::TWebUpdateWizard(TWebUpdate& update, QObject* parent)
    : QObject(parent)
    , m_update(update)
{
}

TWebUpdateWizard::Result TWebUpdateWizard::Execute(const QString& startFolder)
{
    // The start folder is entered before anything else, so that relative paths such as
    // TempDirectory resolve from it.
    m_update.enterStartFolder(startFolder);
    m_update.log(QStringLiteral("update wizard opened"));
    // The form is parented to the window when the parent is a widget. Otherwise qobject_cast gives
    // null and the form is top-level.
    TWebUpdateWizardForm form(m_update, Language, qobject_cast<QWidget*>(parent()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The form is centred on the primary screen's usable area; with no screen, Qt's default
        // placement stands.
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
    Dialogs::current().exec(form);
    // Only a started updater reports RestartRequested. Cancellation, failure and a declined
    // restart all report Closed.
    return form.restartRequested() ? Result::RestartRequested : Result::Closed;
}
