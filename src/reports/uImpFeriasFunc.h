#pragma once

#include "Query.h"
#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QObject>

class Connection;
class TdlgDM1;

// The employee vacation report: one employee's marked days under the service block and the employee's data,
// with their total. Everything that varies is set by PrepareFuncReport and the command.
class TfrmImpFeriasFunc : public QObject
{
    Q_OBJECT

public:
    explicit TfrmImpFeriasFunc(Connection& connection, QObject* parent = nullptr);

    Query qryFunc;
    Query qryServico;
    ReportEngine QuickRep1;

private:
    QueryDataSet m_func;
    QueryDataSet m_servico;
};

// The four-line statement over the day table's slot k (1..9) joined with the employee and category of year.
QStringList FuncReportStatement(const QString& year, int slot);

// Writes the print date line, finds the employee's slot (dm.tblFunc is left on that employee), sets and opens
// qryFunc, then opens qryServico. Throws when the name is not among the first nine employees or a query fails.
void PrepareFuncReport(TfrmImpFeriasFunc& form, TdlgDM1& dm, const QString& chosenName, const QString& year);
