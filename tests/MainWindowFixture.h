#pragma once

#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "TipOfDay.h"
#include "udlgDM1.h"
#include "udlgMain.h"

#include <QDate>
#include <QEventLoop>
#include <QSqlQuery>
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

    // Who slot 1..9 of the 2024 day table holds on a day; "<no row>" when the table has no such day.
    QString daySlot(const QDate& day, int slot) const
    {
        QSqlQuery query = dm->FDConnection.exec(QStringLiteral("SELECT NOME%1 FROM \"2024\" WHERE DATA = ?").arg(slot),
                                                {day.toString(Qt::ISODate)});
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }

    // Lets the event loop wait once, as it does when the program is idle.
    static void idle()
    {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
};
