/*
 * Builds and feeds the employee vacation report. The constructor lays out the report definition: a
 * page header with the service fields from qryServico and the employee's fields from qryFunc, and
 * a detail band showing DATA once per row of qryFunc. A summary gives the row count, and a footer
 * holds a print-date label and page numbering. PrepareFuncReport must run before printing: it
 * fills the date label, builds qryFunc's statement for the chosen employee's slot and year, and
 * opens both queries.
 */
#include "uImpFeriasFunc.h"

#include "DataError.h"
#include "DayTable.h"
#include "ReportConventions.h"
#include "udlgDM1.h"

// m_func and m_servico are initialised from qryFunc and qryServico, which works because both
// queries are declared before them in the class.
TfrmImpFeriasFunc::TfrmImpFeriasFunc(Connection& connection, QObject* parent)
    : QObject(parent)
    , qryFunc(connection, QStringLiteral("qryFunc"), this)
    , qryServico(connection, QStringLiteral("qryServico"), this)
    , QuickRep1(this)
    , m_func(qryFunc)
    , m_servico(qryServico)
{
    QuickRep1.setObjectName(QStringLiteral("QuickRep1"));
    SetUpServiceQuery(qryServico);

    ReportDefinition& r = QuickRep1.definition;
    SetUpReportPage(r, QPageLayout::Portrait);
    r.fontFamily = QStringLiteral("Tahoma");
    r.pointSize = 8;
    // The report iterates m_func, so the detail band repeats once per row of qryFunc.
    r.dataSet = &m_func;

    const auto header = ReportBandKind::PageHeader;
    const QString tahoma = QStringLiteral("Tahoma");
    r.setBand(header, 32.8);
    r.add(header, ReportElement::Picture(QStringLiteral("QRImage1"), 79.1, 0.8, ReportIcon()));
    r.add(
         header,
         ReportElement::Label(QStringLiteral("QRLabel1"), 89.7, 2.9, QStringLiteral("Férias Judiciais de funcionário")))
        .font(tahoma, 9);
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText9"), 2.1, 10.8, &m_servico, QStringLiteral("DESIGNACAO")));
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText1"), 79.1, 10.8, &m_servico, QStringLiteral("TRIBUNAL")));
    r.add(header, ReportElement::DataText(QStringLiteral("QRDBText2"), 0, 10.6, &m_servico, QStringLiteral("UNIDADE")))
        .rightEdge(188.9);
    // Captions at x 0 with a right edge end just before their values: this one ends at 25.9 with
    // its value at 27.5, and "Nº SRH:" ends at 92.9 before its value at 94.2.
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel2"), 0, 16.9, QStringLiteral("Oficial de Justiça:")))
        .rightEdge(25.9);
    r.add(header, ReportElement::DataText(QStringLiteral("QRDBText3"), 27.5, 16.9, &m_func, QStringLiteral("NOME")))
        .font(tahoma, 9);
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel12"), 79.1, 16.9, QStringLiteral("Categoria:")));
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText8"), 94.2, 16.9, &m_func, QStringLiteral("DESCRICAO")))
        .font(tahoma, 9);
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel3"), 0, 22.5, QStringLiteral("Nº Mecanográfico:")))
        .rightEdge(25.9);
    r.add(header,
          ReportElement::DataText(QStringLiteral("QRDBText4"), 27.5, 22.5, &m_func, QStringLiteral("MECANOGRAFICO")));
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel4"), 0, 22.5, QStringLiteral("Nº SRH:"))).rightEdge(92.9);
    r.add(header, ReportElement::DataText(QStringLiteral("QRDBText5"), 94.2, 22.5, &m_func, QStringLiteral("SRH")));
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel5"), 8.7, 27.5, QStringLiteral("Pode marcar:")));
    // fixed(4.0) with centred alignment keeps the day count in a narrow box between "Pode marcar:"
    // at 8.7 and "dias" at 33.1.
    r.add(header, ReportElement::DataText(QStringLiteral("QRDBText6"), 27.5, 27.5, &m_func, QStringLiteral("MARCAR")))
        .fixed(4.0)
        .align(ReportAlignment::Centre);
    r.add(header, ReportElement::Label(QStringLiteral("QRLabel6"), 33.1, 27.5, QStringLiteral("dias")));
    r.add(header,
          ReportElement::Label(QStringLiteral("QRLabel13"), 82.3, 27.5, QStringLiteral("Datas marcadas para férias:")));

    r.setBand(ReportBandKind::Detail, 6.6, true, true);
    r.add(ReportBandKind::Detail,
          ReportElement::DataText(QStringLiteral("QRDBText7"), 97.4, 1.6, &m_func, QStringLiteral("DATA")));

    r.setBand(ReportBandKind::Summary, 6.6, true);
    r.add(ReportBandKind::Summary,
          ReportElement::Label(QStringLiteral("QRLabel7"), 0, 1.3, QStringLiteral("Total de dias escolhidos:")))
        .rightEdge(96.3);
    // Under the dates, the data set's row count gives the total of chosen days.
    r.add(ReportBandKind::Summary,
          ReportElement::System(QStringLiteral("QRSysData2"), 97.4, 1.3, ReportSystemValue::RowCount));

    r.setBand(ReportBandKind::PageFooter, 6.9);
    // Left empty here; PrepareFuncReport sets its caption to the print date line.
    r.add(ReportBandKind::PageFooter, ReportElement::Label(QStringLiteral("QRLabel8"), 2.1, 1.1, QString()));
    AddPageNumbering(r, 1.1,
                     {{{QStringLiteral("QRLabel9"), 159.3},
                       {QStringLiteral("QRSysData1"), 171.2},
                       {QStringLiteral("QRLabel10"), 178.3},
                       {QStringLiteral("QRLabel11"), 182.3}}});
}

// With year Y and slot 3 it gives "select * from Y ano, OFICIAIS_Y ofi" and "where ano.NOME3 =
// ofi.NOME". The slot thus picks which name column of the year's day table is matched, and the
// days come in date order.
QStringList FuncReportStatement(const QString& year, int slot)
{
    // The category is joined from the left: an employee without one still gets its days, with the category empty.
    return {QStringLiteral("select * from %1 ano, OFICIAIS_%1 ofi").arg(year),
            QStringLiteral("left join CATEGORIAS cat on ofi.CATEGORIA = cat.ID"),
            QStringLiteral("where ano.NOME%1 = ofi.NOME").arg(slot), QStringLiteral("order by ano.DATA Asc")};
}

void PrepareFuncReport(TfrmImpFeriasFunc& form, TdlgDM1& dm, const QString& chosenName, const QString& year)
{
    form.QuickRep1.definition.setCaption(QStringLiteral("QRLabel8"), PrintDateLine());
    if (!dm.tblFunc.isOpen())
        dm.tblFunc.open();
    // qryFunc is closed before the check, so an unknown name leaves it closed rather than still
    // holding the previous employee's rows.
    const std::optional<int> slot = FuncSlot(dm, chosenName);
    form.qryFunc.close();
    if (!slot)
        throw EDatabaseError(QStringLiteral("O funcionário \"%1\" não está registado.").arg(chosenName));
    form.qryFunc.sql = FuncReportStatement(year, *slot);
    form.qryFunc.open();
    form.qryServico.open();
}
