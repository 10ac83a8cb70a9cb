/*
 * Lays out a landscape report with one line per day: a date and nine name columns. It also
 * prepares, on each call of PrepareMapReport, the query those lines read. The constructor builds
 * the header, detail and footer bands once, binding their data texts to two wrappers: m_mapa over
 * QueryMapaFerias for the day rows and m_servico over qryServico for the service heading.
 * PrepareMapReport sets the print date caption, parses both date texts, rewrites QueryMapaFerias's
 * statement over the table named by year with a date range between "#" literals, and opens both
 * queries.
 */
#include "uImpMapaFerias.h"

#include "DataError.h"
#include "DateText.h"
#include "ReportConventions.h"

namespace {

// The nine name columns, one every 26.46 mm.
constexpr double NameLefts[9] = {16.9, 43.1, 69.6, 96.0, 122.5, 149.0, 175.4, 201.9, 228.3};
// A little less than the column pitch, so a cut name keeps clear of the next one.
constexpr double NameWidth = 26.0;

// Raises EDatabaseError quoting the text whenever ShortDateFromText gives an invalid date. Both
// dates are parsed before PrepareMapReport closes or rewrites the query, so a bad text leaves
// QueryMapaFerias as it was.
QDate DateFromText(const QString& text)
{
    const QDate date = ShortDateFromText(text);
    if (!date.isValid())
        throw EDatabaseError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return date;
}

} // namespace

TfrmImpMapaFerias::TfrmImpMapaFerias(Connection& connection, QObject* parent)
    : QObject(parent)
    , QueryMapaFerias(connection, QStringLiteral("QueryMapaFerias"), this)
    , qryServico(connection, QStringLiteral("qryServico"), this)
    , QuickRep1(this)
    , m_mapa(QueryMapaFerias)
    , m_servico(qryServico)
{
    QuickRep1.setObjectName(QStringLiteral("QuickRep1"));
    SetUpServiceQuery(qryServico);

    ReportDefinition& r = QuickRep1.definition;
    SetUpReportPage(r, QPageLayout::Landscape);
    r.fontFamily = QStringLiteral("Arial");
    r.pointSize = 10;
    // The report's dataset is the day-row wrapper; the header's data texts read the service
    // wrapper instead.
    r.dataSet = &m_mapa;

    const auto header = ReportBandKind::PageHeader;
    ReportBand& headerBand = r.setBand(header, 23.8);
    headerBand.fontFamily = QStringLiteral("Tahoma");
    headerBand.pointSize = 8;
    r.add(header, ReportElement::Picture(QStringLiteral("QRImage1"), 106.4, 0.8, ReportIcon()));
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel1"), 116.9, 2.4, QStringLiteral("Mapa geral de férias")));
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText1"), 2.1, 10.8, &m_servico, QStringLiteral("DESIGNACAO")));
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText2"), 106.4, 10.8, &m_servico, QStringLiteral("TRIBUNAL")));
    // Given x 0 and a right edge of 258.0, so this text is placed by its right side rather than by
    // a left position.
    r.add(header, ReportElement::DataText(QStringLiteral("QRDBText13"), 0, 10.8, &m_servico, QStringLiteral("UNIDADE")))
        .rightEdge(258.0);
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel2"), 2.1, 17.7, QStringLiteral("Data")));
    r.add(header,
          ReportElement::Label(QStringLiteral("QRLabel3"), 106.4, 17.7,
                               QStringLiteral("Oficiais de Justiça em férias:")));

    ReportBand& detail = r.setBand(ReportBandKind::Detail, 6.6, true, true);
    detail.fontFamily = QStringLiteral("Tahoma");
    detail.pointSize = 7;
    r.add(ReportBandKind::Detail,
          ReportElement::DataText(QStringLiteral("QRDBText3"), 2.1, 1.6, &m_mapa, QStringLiteral("DATA")));
    // Builds nine data texts, QRDBText4 to QRDBText12, reading NOME1 to NOME9. For example, j = 2
    // gives QRDBText6 at NameLefts[2] = 69.6, reading NOME3.
    for (int j = 0; j < 9; ++j) {
        ReportElement& name = r.add(ReportBandKind::Detail,
                                    ReportElement::DataText(QStringLiteral("QRDBText%1").arg(4 + j), NameLefts[j], 1.6,
                                                            &m_mapa, QStringLiteral("NOME%1").arg(j + 1)));
        // The fixed width together with clipping keeps a long name inside its 26.0 column instead
        // of running into the next slot.
        name.fixed(NameWidth);
        name.clip = true;
    }

    ReportBand& footer = r.setBand(ReportBandKind::PageFooter, 6.9);
    footer.fontFamily = QStringLiteral("Arial");
    footer.pointSize = 8;
    // Left empty here; PrepareMapReport finds it by its object name and writes PrintDateLine()
    // into it on each run.
    r.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("QRLabel4"), 2.1, 1.1, QString()));
    AddPageNumbering(r, 1.6,
                     {{{QStringLiteral("QRLabel5"), 228.3},
                       {QStringLiteral("QRSysData1"), 240.2},
                       {QStringLiteral("QRLabel6"), 247.4},
                       {QStringLiteral("QRLabel7"), 251.4}}});
}

// Always month, day, year, whatever the locale. For example, day 5 of month 3 with separator "-"
// gives "03-05-" followed by the four-digit year.
QString MapDateLiteral(const QDate& date, const QString& separator)
{
    return date.toString(QStringLiteral("MM")) + separator + date.toString(QStringLiteral("dd")) + separator
        + date.toString(QStringLiteral("yyyy"));
}

QString ReversedRangeWarning(const QString& fromText, const QString& toText)
{
    // Line breaks are bare carriage returns and a blank line is a doubled "\r". The second date is
    // named before the first, each inside double quotes exactly as typed.
    const QString cr = QStringLiteral("\r");
    const QString quote = QStringLiteral("\"");
    return QStringLiteral("Não é possível mostrar o relatório:") + cr + cr + QStringLiteral("a 2ª data --") + quote
        + toText + quote + cr + cr + QStringLiteral("é anterior à 1ª --") + quote + fromText + quote
        + QStringLiteral(" .");
}

bool PrepareMapReport(TfrmImpMapaFerias& form, const QString& fromText, const QString& toText, const QString& year,
                      const QString& separator, QString* warning)
{
    // Set before either date is parsed, so the caption is renewed even when a date text then
    // throws.
    form.QuickRep1.definition.setCaption(QStringLiteral("QRLabel4"), PrintDateLine());
    const QDate from = DateFromText(fromText);
    const QDate to = DateFromText(toText);
    // The statement is reset to the bare select before the range check. A reversed range therefore
    // leaves the query closed, with no where clause.
    form.QueryMapaFerias.close();
    form.QueryMapaFerias.sql = {QStringLiteral("select * from ") + year};
    // Equal dates pass this check; "between" includes both ends, so the report gets that single
    // day.
    if (from > to) {
        if (warning)
            *warning = ReversedRangeWarning(fromText, toText);
        return false;
    }
    // Added as two more statement lines. For example, days 1 and 15 of month 8 with "/" give
    // "where DATA between #08/01/yyyy#" and "and #08/15/yyyy#", with yyyy the four-digit year.
    form.QueryMapaFerias.sql << QStringLiteral("where DATA between #") + MapDateLiteral(from, separator)
            + QStringLiteral("#")
                             << QStringLiteral("and #") + MapDateLiteral(to, separator) + QStringLiteral("#");
    form.QueryMapaFerias.open();
    // Opened after the day query, so a failing QueryMapaFerias.open throws before qryServico is
    // touched.
    form.qryServico.open();
    return true;
}
