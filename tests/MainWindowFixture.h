#pragma once

#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "TipOfDay.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <memory>

// The main window over a fresh copy of the delivered database, with every question answered by script.
struct MainWindowFixture
{
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<TdlgDM1> dm;
    std::unique_ptr<TdlgMain> main;
    QStringList errors; // what the data module reported

    void setUp(const QString& libraryPath)
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        Dialogs::setCurrent(dialogs.get());
        folder = std::make_unique<TestFolder>();
        folder->decryptWorkingDatabase();
        folder->addLibrary(libraryPath);
        errors.clear();
        dm = std::make_unique<TdlgDM1>(folder->path(), [this](const QString& text) { errors << text; });
    }

    // Creates the main window; without tipsAtStart the tip dialog stays closed.
    void createWindow(bool tipsAtStart = false)
    {
        main = std::make_unique<TdlgMain>(*dm, folder->path());
        if (!tipsAtStart) {
            main->JvTipOfDay->setOptions({});
        }
    }

    void showWindow()
    {
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }

    void tearDown()
    {
        main.reset();
        dm.reset();
        folder.reset();
        Dialogs::setCurrent(nullptr);
    }

    // Lets the event loop wait once, as it does when the program is idle.
    static void idle()
    {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
};
