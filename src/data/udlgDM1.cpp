/*
 * Owns one connection, six datasets on it and five dstbl objects built on five of them. It sets
 * their fields and lookups and opens the working database when that file exists. It also guards
 * employee records: tblFuncBeforePost refuses a blank or repeated name, tblFuncBeforeEdit
 * remembers the name being edited, and tblFuncAfterPost copies a changed name into every matching
 * slot of the planning year's day table. Open failures go to the reporter callback instead of
 * being thrown.
 */
#include "udlgDM1.h"

#include "DataError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

TdlgDM1* dlgDM1 = nullptr;

// %1 takes the refused name, and the \r\r pair separates the two paragraphs.
const QString DuplicateNameText
    = QStringLiteral("Já está registado um funcionário com o nome \"%1\".\r\rPor favor, escolha outro nome.");
const QString EmptyNameText
    = QStringLiteral("Não pode registar um funcionário sem nome.\r\rPor favor, escreva o nome do funcionário.");

TdlgDM1::TdlgDM1(const QString& programFolder, ErrorReporter reportError, QObject* parent)
    : QObject(parent)
    , FDConnection(this)
    , tblFunc(FDConnection, QStringLiteral("tblFunc"), this)
    , tblAcessoria(FDConnection, QStringLiteral("tblAcessoria"), this)
    , tblFerias(FDConnection, QStringLiteral("tblFerias"), this)
    , tblCategorias(FDConnection, QStringLiteral("tblCategorias"), this)
    , tblServico(FDConnection, QStringLiteral("tblServico"), this)
    , tblConcelhos(FDConnection, QStringLiteral("tblConcelhos"), this)
    , dstblFunc(tblFunc, QStringLiteral("dstblFunc"), this)
    , dstblFerias(tblFerias, QStringLiteral("dstblFerias"), this)
    , dstblServico(tblServico, QStringLiteral("dstblServico"), this)
    , dstblCategorias(tblCategorias, QStringLiteral("dstblCategorias"), this)
    , dstblConcelhos(tblConcelhos, QStringLiteral("dstblConcelhos"), this)
    , m_programFolder(programFolder)
    , m_reportError(std::move(reportError))
{
    setObjectName(QStringLiteral("dlgDM1"));
    FDConnection.setObjectName(QStringLiteral("FDConnection"));

    // The year datasets get their table names from the pages; their fields are fixed here.
    tblFunc.setFields(Schema::employeeFields());
    // Adds a lookup named Func_Categoria that links CATEGORIA to tblCategorias through its ID and
    // DESCRICAO columns.
    tblFunc.addLookupField({QStringLiteral("Func_Categoria"), 30, QStringLiteral("CATEGORIA"), &tblCategorias,
                            QStringLiteral("ID"), QStringLiteral("DESCRICAO")});
    tblAcessoria.setFields(Schema::employeeFields());
    tblFerias.setFields(Schema::dayFields());
    tblCategorias.setTableName(Schema::Categories);
    // Unlike the other fixed tables, this name is given in the Access bracket form rather than
    // taken from Schema::Service.
    tblServico.setTableName(QStringLiteral("[SERVIÇO]"));
    tblServico.addLookupField({QStringLiteral("NomeConcelho"), 50, QStringLiteral("CONCELHO"), &tblConcelhos,
                               QStringLiteral("ID"), QStringLiteral("DESIGNACAO")});
    tblConcelhos.setTableName(Schema::Municipalities);

    // beforePost is a plain callback rather than a signal, so the ERecordRefused thrown in
    // tblFuncBeforePost goes back to whoever calls the callback.
    tblFunc.beforePost = [this] { tblFuncBeforePost(); };
    connect(&tblFunc, &Dataset::beforeEdit, this, &TdlgDM1::tblFuncBeforeEdit);
    connect(&tblFunc, &Dataset::afterPost, this, &TdlgDM1::tblFuncAfterPost);

    // Runs last, once every dataset is set up and the handlers are connected.
    DataModuleCreate();
}

QString TdlgDM1::workingDatabasePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("@/qvo.mdb"));
}

void TdlgDM1::DataModuleCreate()
{
    const QString path = workingDatabasePath(m_programFolder);
    // Without a working database, the connection stays closed and nothing is reported.
    if (!QFileInfo::exists(path)) {
        return;
    }
    FDConnection.driverID = QStringLiteral("MSAcc");
    FDConnection.params.append(QStringLiteral("Database=") + path);
    try {
        FDConnection.open();
    } catch (const EDatabaseError& e) {
        // The connection is closed before reporting, and the exception does not leave the
        // constructor.
        FDConnection.close();
        if (m_reportError) {
            m_reportError(QStringLiteral("Erro: ") + e.typeName() + QStringLiteral(", ") + e.message());
        }
    }
}

void TdlgDM1::cancelPendingEdits()
{
    // Covers all six datasets, including the year datasets whose table names come from the pages.
    for (Dataset* dataset : {&tblFunc, &tblAcessoria, &tblFerias, &tblCategorias, &tblServico, &tblConcelhos}) {
        dataset->cancel();
    }
}

void TdlgDM1::tblFuncBeforePost()
{
    // The name is the only link to the day table: a blank one or one shared would lose or merge marked days.
    const QString name = tblFunc.text(QStringLiteral("NOME"));
    // A name made only of blanks counts as empty. Only this test trims; the name is stored and
    // compared with its blanks.
    if (name.trimmed().isEmpty()) {
        throw ERecordRefused(EmptyNameText);
    }
    // When editing, the record's own ID is excluded. An insert, or an edit with no ID, compares
    // against -1, so every existing row with that name counts.
    const QVariant id = tblFunc.state() == Dataset::State::Edit ? tblFunc.value(QStringLiteral("ID")) : QVariant();
    // The table name is quoted and the values are bound. The = comparison is exact, so names that
    // differ only in letter case or blanks are accepted.
    QSqlQuery same = FDConnection.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE \"NOME\" = ? AND \"ID\" <> ?")
                                           .arg(Schema::quoteIdentifier(tblFunc.tableName())),
                                       {name, id.isNull() ? QVariant(-1) : id});
    if (same.next() && same.value(0).toInt() > 0) {
        throw ERecordRefused(DuplicateNameText.arg(name));
    }
}

void TdlgDM1::tblFuncBeforeEdit()
{
    // Saved before any change is made, so tblFuncAfterPost can compare the old name with the
    // posted one.
    oldName = tblFunc.value(QStringLiteral("NOME")).toString();
}

void TdlgDM1::tblFuncAfterPost(bool wasInsert)
{
    const QString newName = tblFunc.value(QStringLiteral("NOME")).toString();
    // Nothing is renamed after an insert, when no old name was saved, or when the name is
    // unchanged.
    if (wasInsert || oldName.isEmpty() || oldName == newName) {
        return;
    }
    // Every slot of the planning year's day table that holds the old name, compared exactly, takes the new one.
    // This runs inside the post's own transaction: a failure here leaves the employee unchanged as well.
    tblFerias.reopenOn(planningYear());
    // Every row is checked in all nine slots. A row holding the old name in two slots is edited
    // and posted once for each slot.
    while (!tblFerias.eof()) {
        for (int slot = 1; slot <= Schema::SlotCount; ++slot) {
            const QString column = Schema::slotColumn(slot);
            if (tblFerias.value(column).toString() == oldName) {
                tblFerias.edit();
                tblFerias.setValue(column, newName);
                tblFerias.post();
            }
        }
        tblFerias.next();
    }
}
