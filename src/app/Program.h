#pragma once

#include "DataFileStore.h"
#include "InstanceLock.h"
#include "udlgMain.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class Dialogs;
class TdlgDM1;
class TWebUpdate;

// The program's start and end: the lock on the data folder, the checks, the working folder, crash recovery, the
// decrypted and checked working database, the data module, the main window and the event loop, then writing the
// data file back (keeping the old one as a generation) and removing the working folder. The folder given is the
// data folder.
class Program : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int splashMs = 4000; // the wait that keeps the event loop running while the splash window shows
        bool updateCheck = true; // the update check at start
        QUrl updateUrl{}; // the update server; empty: the one the build names
        QString programFolder{}; // the executable's folder (Kelvod.dll, updates); empty: the data folder
        QByteArray updateKey{}; // the update publisher's public key; empty: the one the build carries
    };

    // The folder given holds the data: qvo.dll, Quorvane.ini, the working folder.
    explicit Program(const QString& programFolder, Options options, QObject* parent = nullptr);
    explicit Program(const QString& programFolder, QObject* parent = nullptr)
        : Program(programFolder, Options{}, parent)
    {
    }
    ~Program() override;

    // Runs start-up, the event loop and shutdown. The program has no result code of its own: always 0.
    int run();

    // Ends the program through the normal shutdown, from wherever it is: a message box, the wait, the loop.
    // Edits not yet posted are abandoned.
    void terminate();

    TdlgMain* mainWindow() const { return m_mainWindow; }
    TdlgDM1* dataModule() const { return m_dataModule; }

    QString workingFolder() const;
    QString workingDatabase() const;
    QString dataFile() const;

    // A working database left by a run that did not shut down and sound: kept, whatever the file dates say.
    bool canRecoverWorkingDatabase() const;

signals:
    // The event loop is about to run with the main window shown.
    void running();

private:
    bool takeLock();
    void onSignal(int signalNumber);
    void hurry();
    void closeBoxes(bool withDefaultAnswer);
    void endRefusedStart();
    bool prepareWorkingFolder();
    bool prepareWorkingDatabase();
    bool dropTooShortDatabase(); // true when it was too short to hold anything
    void createDataModule();
    void splashWait();
    void createMainWindow();
    void stop();
    void shutdownDataStore();
    void warn(const QString& text);
    QString programFolder() const;

    QString m_folder;
    Options m_options;
    DataFileStore m_store;
    InstanceLock m_lock;
    bool m_decryptedHere = false; // the working database was decrypted by this run, not recovered
    bool m_hurried = false; // a signal came during shutdown: no box waits for an answer any more
    std::unique_ptr<Dialogs> m_unattended;
    Dialogs* m_attended = nullptr;
    bool m_terminated = false;
    bool m_stopped = false;
    bool m_databaseOpened = false;
    TdlgDM1* m_dataModule = nullptr;
    QPointer<TdlgMain> m_mainWindow;
    QPointer<TWebUpdate> m_update; // made before the splash, handed to the main window
};
