#pragma once

#include "Query.h"
#include "ReportDataSet.h"
#include "ReportEngine.h"

#include <QObject>

class Connection;

// The general vacation map: one line per day of a range with the nine name slots side by side.
class TfrmImpMapaFerias : public QObject
{
    Q_OBJECT

public:
    explicit TfrmImpMapaFerias(Connection& connection, QObject* parent = nullptr);

    Query QueryMapaFerias;
    Query qryServico;
    ReportEngine QuickRep1;

private:
    QueryDataSet m_mapa;
    QueryDataSet m_servico;
};

// The date between "#" signs as the Access dialect reads it: month, day, four-digit year, joined by separator.
QString MapDateLiteral(const QDate& date, const QString& separator);

// The warning for a second date before the first, the dates quoted as the inputs show them.
QString ReversedRangeWarning(const QString& fromText, const QString& toText);

// Writes the print date line, sets the statement over the day table of year for the range fromText..toText
// (short date texts) and opens QueryMapaFerias and qryServico. A reversed range opens nothing: it returns false
// with the warning's text in *warning. Throws when a text is no date or a query fails.
bool PrepareMapReport(TfrmImpMapaFerias& form, const QString& fromText, const QString& toText, const QString& year,
                      const QString& separator, QString* warning);
