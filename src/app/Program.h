#pragma once

#include "udlgMain.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
class TdlgDM1;
class TWebUpdate;

// The program's start and end: the working folder, the checks, the decrypted working database, the data
// module, the main window and the event loop, then writing the data file back and removing the working folder.
class Program : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int splashMs = 4000; // the wait that keeps the event loop running while the splash window shows
        bool updateCheck = true; // the update check at start
        QUrl updateUrl{}; // the update server; empty: the one the build names
        QByteArray updateKey{}; // the update publisher's public key; empty: the one the build carries
    };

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

    // A working database left by a run that did not shut down, newer than the data file and sound: kept.
    bool canRecoverWorkingDatabase() const;

signals:
    // The event loop is about to run with the main window shown.
    void running();

private:
    bool prepareWorkingFolder();
    bool prepareWorkingDatabase();
    void createDataModule();
    void splashWait();
    void createMainWindow();
    void stop();
    void shutdownDataStore();
    void warn(const QString& text);

    QString m_folder;
    Options m_options;
    bool m_terminated = false;
    bool m_stopped = false;
    bool m_databaseOpened = false;
    TdlgDM1* m_dataModule = nullptr;
    QPointer<TdlgMain> m_mainWindow;
    QPointer<TWebUpdate> m_update; // made before the splash, handed to the main window
};
