#include "Program.h"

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
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

Q_LOGGING_CATEGORY(lcProgram, "quorvane.program", QtInfoMsg)

namespace {

const QString Caption = QStringLiteral("Atenção");
const QString SettingsFileName = QStringLiteral("Quorvane.ini");

const QString SettingsMissingText
    = QStringLiteral("O ficheiro Quorvane.ini não foi encontrado no computador.\rSerão usadas as definições por "
                     "defeito.\rO ficheiro será criado quando fechar o programa.\rPor favor, não altere nem elimine o "
                     "ficheiro!");
const QString DataFileMissingText
    = QStringLiteral("Não foi encontrado o ficheiro qvo.dll no computador.\r\rO programa vai encerrar.");
const QString LibraryMissingText
    = QStringLiteral("Não foi encontrado o ficheiro Kelvod.dll no computador.\r\rO programa vai encerrar.");
const QString AlreadyRunningText
    = QStringLiteral("O programa Quorvane já está aberto com os dados desta pasta.\rUse a janela que já está aberta."
                     "\r\rO programa vai encerrar.");
const QString DamagedText = QStringLiteral("O ficheiro de dados qvo.dll está danificado.");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Once a signal has come during shutdown nobody is there to answer: what would have been shown goes to the log
// and every question gets its default answer.
class UnattendedDialogs : public Dialogs
{
public:
    void message(const QString& caption, const QString& text, Icon) override
    {
        qCInfo(lcProgram).noquote() << "not shown, the program is ending:"
                                    << caption + QStringLiteral(": ")
                + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    Button ask(const QString& caption, const QString& text, Icon icon, const QList<Button>& buttons, int defaultIndex,
               QWidget* = nullptr) override
    {
        message(caption, text, icon);
        return defaultIndex >= 0 && defaultIndex < buttons.size() ? buttons[defaultIndex] : Button::None;
    }
    int exec(QDialog&) override { return QDialog::Rejected; }
};

} // namespace

Program::Program(const QString& programFolder, Options options, QObject* parent)
    : QObject(parent)
    , m_folder(programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/'))
    , m_options(options)
    , m_store(m_folder)
    , m_lock(m_folder)
{
}

Program::~Program()
{
    stop();
    // Whoever answered before a signal hurried the program answers again.
    if (m_attended) {
        Dialogs::setCurrent(m_attended);
    }
}

QString Program::workingFolder() const
{
    return m_store.workingFolder();
}

QString Program::workingDatabase() const
{
    return TdlgDM1::workingDatabasePath(m_folder);
}

QString Program::dataFile() const
{
    return m_store.dataFile();
}

QString Program::programFolder() const
{
    const QString& folder = m_options.programFolder;
    if (folder.isEmpty()) {
        return m_folder;
    }
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void Program::warn(const QString& text)
{
    Dialogs::current().message(Caption, text, Dialogs::Icon::Warning);
}

int Program::run()
{
    TerminationSignals signalWatcher;
    connect(&signalWatcher, &TerminationSignals::received, this, &Program::onSignal);

    ProgramFolder = programFolder();
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    InstallFontSubstitutes();

    // First of all: a second copy must not touch the data file or the working folder of the first.
    if (!takeLock()) {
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
    if (!QFileInfo::exists(programFolder() + EntitlementLibraryName)) {
        warn(LibraryMissingText);
        return 0;
    }
    if (m_terminated || !prepareWorkingFolder()) {
        return 0;
    }
    if (m_terminated || !prepareWorkingDatabase()) {
        endRefusedStart();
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

bool Program::takeLock()
{
    switch (m_lock.take()) {
    case InstanceLock::Result::Taken:
        return true;
    case InstanceLock::Result::HeldByAnother:
        warn(AlreadyRunningText);
        return false;
    case InstanceLock::Result::Unavailable:
        // A folder that does not allow writing: the working folder's own message says so next.
        qCWarning(lcProgram).noquote() << "cannot create the lock file" << native(m_lock.fileName());
        return true;
    }
    return true;
}

void Program::onSignal(int signalNumber)
{
    qCInfo(lcProgram) << "signal" << signalNumber << "received";
    if (!m_terminated && !m_stopped) {
        qCInfo(lcProgram) << "shutting down";
        terminate();
        return;
    }
    hurry();
}

void Program::hurry()
{
    if (!m_hurried) {
        m_hurried = true;
        m_attended = &Dialogs::current();
        m_unattended = std::make_unique<UnattendedDialogs>();
        Dialogs::setCurrent(m_unattended.get());
        qCInfo(lcProgram) << "ending without waiting for any answer";
    }
    closeBoxes(true);
}

void Program::closeBoxes(bool withDefaultAnswer)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->isModal()) {
            continue;
        }
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (!dialog) {
            widget->close();
            continue;
        }
        QPushButton* answer = nullptr;
        if (withDefaultAnswer) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isVisible()) {
                    answer = button;
                }
            }
        }
        if (answer) {
            answer->click();
        } else {
            dialog->reject();
        }
    }
}

void Program::endRefusedStart()
{
    // Only a database this run decrypted goes; a recovered one is the last run's work and waits for the next.
    if (m_decryptedHere) {
        m_store.removeWorkingFolder();
    }
    m_store.removeEmptyWorkingFolder();
}

bool Program::prepareWorkingFolder()
{
    const QString folder = workingFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        warn(QStringLiteral("Não foi possível criar a pasta de trabalho %1.\rVerifique se a pasta do programa "
                            "permite escrita.\r\rO programa vai encerrar.")
                 .arg(native(folder)));
        return false;
    }
    // Only the user may read the decrypted database.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool Program::canRecoverWorkingDatabase() const
{
    return DataFileStore::isSound(workingDatabase());
}

bool Program::prepareWorkingDatabase()
{
    const DataFileStore::Recovery recovery = m_store.recoverLeftovers();
    if (recovery.damagedNotMoved) {
        warn(QStringLiteral("A base de dados de trabalho %1, deixada pela última sessão, está danificada e não foi "
                            "possível pô-la de parte.\rGuarde uma cópia desse ficheiro e apague-o.\r\rO programa vai "
                            "encerrar.")
                 .arg(native(workingDatabase())));
        return false;
    }
    if (!recovery.damagedCopy.isEmpty()) {
        warn(QStringLiteral("Não foi possível recuperar o trabalho da última sessão, que não terminou "
                            "normalmente: a base de dados de trabalho está danificada.\rFoi guardada uma cópia em "
                            "%1.\r\rO programa vai continuar com os dados do ficheiro qvo.dll.")
                 .arg(native(recovery.damagedCopy)));
        if (m_terminated) {
            return false;
        }
    }
    if (recovery.workingDatabaseKept) {
        return true;
    }

    QString error;
    if (!m_store.decrypt(dataFile(), &error)) {
        warn(
            QStringLiteral("Não foi possível decifrar o ficheiro qvo.dll.\r%1\r\rO programa vai encerrar.").arg(error));
        return false;
    }
    m_decryptedHere = true;

    // Damage is told before anything could write it back into the data file.
    QString problem;
    if (DataFileStore::isSound(workingDatabase(), &problem)) {
        return true;
    }
    qCWarning(lcProgram).noquote() << "the data file is damaged:" << problem;
    const int generation = m_store.newestSoundGeneration();
    if (generation == 0) {
        const bool unreadable = dropTooShortDatabase();
        warn(DamagedText + QStringLiteral("\r\rNão há nenhuma cópia anterior em bom estado. ")
             + (unreadable ? QStringLiteral("O programa vai continuar sem dados; o ficheiro qvo.dll fica como está.")
                           : QStringLiteral("O programa vai continuar com o que for possível ler; o ficheiro "
                                            "danificado será guardado como cópia anterior (qvo.dll.1) antes de ser "
                                            "substituído.")));
        return !m_terminated;
    }
    const QString copy = m_store.generation(generation);
    const auto answer = Dialogs::current().ask(
        Caption,
        DamagedText
            + QStringLiteral("\r\rQuer continuar a partir da cópia anterior em bom estado mais recente, %1, guardada "
                             "em %2?\rO ficheiro danificado será guardado como cópia anterior (qvo.dll.1).")
                  .arg(QFileInfo(copy).fileName(),
                       QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat)),
        Dialogs::Icon::Question, {Dialogs::Button::Sim, Dialogs::Button::Nao}, 0);
    if (m_terminated) {
        return false;
    }
    if (answer != Dialogs::Button::Sim) {
        dropTooShortDatabase();
        return true;
    }
    if (!m_store.decrypt(copy, &error)) {
        warn(QStringLiteral("Não foi possível decifrar o ficheiro %1.\r%2\r\rO programa vai encerrar.")
                 .arg(QFileInfo(copy).fileName(), error));
        return false;
    }
    qCInfo(lcProgram).noquote() << "continuing from" << QFileInfo(copy).fileName();
    return true;
}

bool Program::dropTooShortDatabase()
{
    // Nothing in it can be read: the program goes on without a database, as with one that does not open, instead
    // of failing on every table. The data file stays as it is.
    if (QFileInfo(workingDatabase()).size() >= DataFileStore::SmallestDatabase) {
        return false;
    }
    QFile::remove(workingDatabase());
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
    auto* window = new TdlgMain(*m_dataModule, Folders(programFolder(), m_folder));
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
    closeBoxes(false);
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
        if (!m_store.save(&error)) {
            warn(QStringLiteral("Não foi possível guardar os dados no ficheiro qvo.dll.\r%1\r\rOs dados desta sessão "
                                "ficam na pasta de trabalho %2 e serão recuperados quando voltar a abrir o programa.")
                     .arg(error, native(workingFolder())));
            return;
        }
    }
    QString error;
    if (!m_store.removeWorkingFolder(&error)) {
        warn(QStringLiteral("Não foi possível apagar a cópia decifrada da base de dados, %1.\r%2\r\rEssa cópia "
                            "contém os dados sem cifra: apague-a assim que possível.")
                 .arg(native(workingDatabase()), error));
    }
}
