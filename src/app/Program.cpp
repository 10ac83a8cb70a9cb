#include "Program.h"

#include "Connection.h"
#include "CryptDataFile.h"
#include "DataError.h"
#include "Dialogs.h"
#include "Entitlement.h"
#include "Fonts.h"
#include "ProgramFolder.h"
#include "ReportCommands.h"
#include "TerminationSignals.h"
#include "WebUpdate.h"
#include "WebUpdateHook.h"
#include "udlgDM1.h"
#include "udlgMain.h"
#include "udlgSplash.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTimer>

Q_LOGGING_CATEGORY(lcProgram, "quorvane.program", QtInfoMsg)

namespace {

const QString Caption = QStringLiteral("Atenção");
const QString SettingsFileName = QStringLiteral("Quorvane.ini");
const QString DataFileName = QStringLiteral("qvo.dll");

const QString SettingsMissingText
    = QStringLiteral("O ficheiro Quorvane.ini não foi encontrado no computador.\rSerão usadas as definições por "
                     "defeito.\rO ficheiro será criado quando fechar o programa.\rPor favor, não altere nem elimine o "
                     "ficheiro!");
const QString DataFileMissingText
    = QStringLiteral("Não foi encontrado o ficheiro qvo.dll no computador.\r\rO programa vai encerrar.");
const QString LibraryMissingText
    = QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll no computador.\r\rO programa vai encerrar.");

// SQLite's companions of a database file; a stale one must never be applied to a freshly decrypted file.
const QStringList JournalSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

} // namespace

Program::Program(const QString& programFolder, Options options, QObject* parent)
    : QObject(parent)
    , m_folder(programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/'))
    , m_options(options)
{
}

Program::~Program()
{
    stop();
}

QString Program::workingFolder() const
{
    return m_folder + QLatin1Char('@');
}

QString Program::workingDatabase() const
{
    return TdlgDM1::workingDatabasePath(m_folder);
}

QString Program::dataFile() const
{
    return m_folder + DataFileName;
}

void Program::warn(const QString& text)
{
    Dialogs::current().message(Caption, text, Dialogs::Icon::Warning);
}

int Program::run()
{
    TerminationSignals signalWatcher;
    connect(&signalWatcher, &TerminationSignals::received, this, [this](int signalNumber) {
        qCInfo(lcProgram) << "signal" << signalNumber << "received: shutting down";
        terminate();
    });

    ProgramFolder = m_folder;
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    InstallFontSubstitutes();

    if (!prepareWorkingFolder()) {
        return 0;
    }
    if (!QFileInfo::exists(m_folder + SettingsFileName)) {
        warn(SettingsMissingText);
    }
    if (m_terminated) {
        return 0;
    }
    if (!QFileInfo::exists(dataFile())) {
        warn(DataFileMissingText);
        return 0;
    }
    // Checked before decrypting, so a refused start leaves no readable copy of the database behind.
    if (!QFileInfo::exists(m_folder + EntitlementLibraryName)) {
        warn(LibraryMissingText);
        return 0;
    }
    if (m_terminated || !prepareWorkingDatabase()) {
        return 0;
    }

    try {
        createDataModule();
        // The update server may answer while the splash shows; the check itself still runs with the main window.
        m_update = StartWebUpdate(m_folder, m_options.updateUrl, m_options.updateKey, m_options.updateCheck, this);
        splashWait();
        if (!m_terminated) {
            createMainWindow();
            // The update check at start may have handed over to the updater.
            if (!m_terminated) {
                emit running();
                qCInfo(lcProgram) << "running";
                QApplication::exec();
            }
        }
    } catch (const std::exception& e) {
        // Whatever went wrong, the data still go back into the data file below.
        qCWarning(lcProgram) << "start-up failed:" << e.what();
    }
    stop();
    return 0;
}

bool Program::prepareWorkingFolder()
{
    const QString folder = workingFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        warn(QStringLiteral("Não foi possível criar a pasta de trabalho %1.\rVerifique se a pasta do programa "
                            "permite escrita.\r\rO programa vai encerrar.")
                 .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // Only the user may read the decrypted database.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool Program::canRecoverWorkingDatabase() const
{
    const QFileInfo working(workingDatabase());
    const QFileInfo data(dataFile());
    if (!working.isFile() || working.size() == 0 || working.lastModified() <= data.lastModified()) {
        return false;
    }
    try {
        Connection probe;
        probe.params << QStringLiteral("Database=") + working.filePath();
        probe.open();
        QSqlQuery check = probe.exec(QStringLiteral("PRAGMA quick_check"));
        const bool sound = check.next() && check.value(0).toString() == QLatin1String("ok");
        check.finish();
        probe.close();
        return sound;
    } catch (const EDatabaseError&) {
        return false;
    }
}

bool Program::prepareWorkingDatabase()
{
    if (canRecoverWorkingDatabase()) {
        qCInfo(lcProgram) << "keeping the working database of a run that did not shut down";
        return true;
    }
    for (const QString& suffix : JournalSuffixes) {
        QFile::remove(workingDatabase() + suffix);
    }
    QString error;
    if (!CryptDataFile(dataFile(), workingDatabase(), QuorvanePassPhrase, false, &error)) {
        warn(
            QStringLiteral("Não foi possível decifrar o ficheiro qvo.dll.\r%1\r\rO programa vai encerrar.").arg(error));
        return false;
    }
    return true;
}

void Program::createDataModule()
{
    m_dataModule = new TdlgDM1(m_folder, [](const QString& text) { Dialogs::current().error(text); });
    dlgDM1 = m_dataModule;
    m_databaseOpened = m_dataModule->connected();
}

void Program::splashWait()
{
    if (m_options.splashMs <= 0 || m_terminated) {
        return;
    }
    // The loop keeps the splash painted and its timer alive; terminate() ends it early.
    TdlgSplash splash;
    splash.show();
    QEventLoop wait;
    QTimer::singleShot(m_options.splashMs, &wait, &QEventLoop::quit);
    wait.exec();
}

void Program::createMainWindow()
{
    TdlgMain::updateCheck = [this](TdlgMain& window) {
        AttachWebUpdate(window, m_update, m_options.updateCheck, [this] { terminate(); });
    };
    auto* window = new TdlgMain(*m_dataModule, m_folder);
    TdlgMain::updateCheck = nullptr;
    connect(window, &TdlgMain::terminateRequested, this, &Program::terminate);
    ConnectReportCommands(*window);
    m_mainWindow = window;
    if (!m_terminated) {
        window->show();
    }
}

void Program::terminate()
{
    if (m_terminated || m_stopped) {
        return;
    }
    m_terminated = true;
    if (m_dataModule) {
        m_dataModule->cancelPendingEdits();
    }
    // A message box waiting for an answer is closed; the steps after it see that the program is ending.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                dialog->reject();
            } else {
                widget->close();
            }
        }
    }
    QCoreApplication::exit(0);
}

void Program::stop()
{
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    delete m_mainWindow.data();
    shutdownDataStore();
}

void Program::shutdownDataStore()
{
    if (!m_dataModule) {
        return;
    }
    m_dataModule->FDConnection.close();
    delete m_dataModule;
    m_dataModule = nullptr;
    dlgDM1 = nullptr;

    // A database that never opened (a damaged data file, another pass phrase) was not changed: the data file
    // stays exactly as it is.
    if (m_databaseOpened) {
        QString error;
        if (!CryptDataFile(workingDatabase(), dataFile(), QuorvanePassPhrase, true, &error)) {
            warn(QStringLiteral("Não foi possível guardar os dados no ficheiro qvo.dll.\r%1\r\rOs dados desta sessão "
                                "ficam na pasta de trabalho %2 e serão recuperados quando voltar a abrir o programa.")
                     .arg(error, QDir::toNativeSeparators(workingFolder())));
            return;
        }
    }
    QDir(workingFolder()).removeRecursively();
}
