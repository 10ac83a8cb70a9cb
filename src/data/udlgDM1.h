#pragma once

#include "Connection.h"
#include "DataSource.h"
#include "Dataset.h"

#include <QObject>
#include <functional>

// The data module: the one connection, the datasets of every table and the data sources pages bind to.
// The warnings of the register's rules; the name is put in as %1.
extern const QString DuplicateNameText;
extern const QString EmptyNameText;

class TdlgDM1 : public QObject
{
    Q_OBJECT

public:
    using ErrorReporter = std::function<void(const QString& text)>;

    // Runs DataModuleCreate; a connection failure is handed to reportError as "Erro: <type>, <message>".
    TdlgDM1(const QString& programFolder, ErrorReporter reportError, QObject* parent = nullptr);

    static QString workingDatabasePath(const QString& programFolder);

    Connection FDConnection;
    Dataset tblFunc;
    Dataset tblAcessoria;
    Dataset tblFerias;
    Dataset tblCategorias;
    Dataset tblServico;
    Dataset tblConcelhos;
    DataSource dstblFunc;
    DataSource dstblFerias;
    DataSource dstblServico;
    DataSource dstblCategorias;
    DataSource dstblConcelhos;

    // The name an employee record had when its current edit began; empty when there is none.
    QString oldName;
    // The planning year's four digits; the main window points this at its year label.
    std::function<QString()> planningYear = [] { return QStringLiteral("2024"); };

    bool connected() const { return FDConnection.isOpen(); }
    // Abandons every edit or insertion under way.
    void cancelPendingEdits();

    void DataModuleCreate();
    // The register's rules, for every path that posts an employee: a name that is not blank, and no other
    // employee of the same table with exactly that name. Throws ERecordRefused with the warning for the user.
    void tblFuncBeforePost();
    void tblFuncBeforeEdit();
    void tblFuncAfterPost(bool wasInsert);

private:
    QString m_programFolder;
    ErrorReporter m_reportError;
};

// The one data module of the running program; null before start-up creates it.
extern TdlgDM1* dlgDM1;
