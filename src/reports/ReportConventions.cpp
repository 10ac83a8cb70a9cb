/*
 * Shared helpers for the program's reports: weekday and month names and the "Impresso em" date
 * line built from them, a replaceable clock for today's date, and the regional date separator.
 * They also set up the service query, a standard A4 page and the report icon, and add the
 * page-numbering cells of a footer.
 */
#include "ReportConventions.h"

#include "Query.h"

#include <QIcon>
#include <QLocale>
#include <QPixmap>

namespace {

ReportClock& Clock()
{
    static ReportClock clock;
    return clock;
}

} // namespace

QString WeekdayName(int dayOfWeek)
{
    static const QStringList names
        = {QStringLiteral("Domingo"),      QStringLiteral("Segunda-feira"), QStringLiteral("Terça-feira"),
           QStringLiteral("Quarta-feira"), QStringLiteral("Quinta-feira"),  QStringLiteral("Sexta-feira"),
           QStringLiteral("Sábado")};
    // QStringList::value gives an empty string for a number outside 1 to 7 instead of failing.
    return names.value(dayOfWeek - 1);
}

QString MonthName(int month)
{
    static const QStringList names
        = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
           QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
           QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
           QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    // Likewise, a month outside 1 to 12 gives an empty string.
    return names.value(month - 1);
}

void SetReportClock(ReportClock clock)
{
    // Passing an empty clock makes ReportToday use the system date again.
    Clock() = std::move(clock);
}

QDate ReportToday()
{
    return Clock() ? Clock()() : QDate::currentDate();
}

QString PrintDateLine(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7; the table starts on Sunday.
    const int dayOfWeek = date.dayOfWeek() % 7 + 1;
    return QStringLiteral("Impresso em: ") + WeekdayName(dayOfWeek) + QStringLiteral(", ") + QString::number(date.day())
        + QStringLiteral(" de ") + MonthName(date.month()) + QStringLiteral(" de ") + QString::number(date.year());
}

QString PrintDateLine()
{
    return PrintDateLine(ReportToday());
}

QString SystemDateSeparator()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        // Takes the first character of the short date format that is neither a letter nor a quote,
        // for example "/" from "dd/MM/yyyy"; the result is empty if there is none.
        if (!c.isLetter() && c != QLatin1Char('\''))
            return QString(c);
    }
    return {};
}

QStringList ServiceStatement()
{
    return {QStringLiteral("select * from SERVIÇO s,CONCELHOS c "), QStringLiteral("where s.CONCELHO=c.ID")};
}

void SetUpServiceQuery(Query& qryServico)
{
    qryServico.close();
    qryServico.sql = ServiceStatement();
}

void SetUpReportPage(ReportDefinition& report, QPageLayout::Orientation orientation)
{
    // Clears the title and resets the whole page set-up to its defaults before setting A4 and the
    // orientation. Bands and all other options are left as they are.
    report.title.clear();
    report.pageSetup = ReportPageSetup{};
    report.pageSetup.paper = QPageSize::A4;
    report.pageSetup.orientation = orientation;
    report.options.pageHeaderOnFirstPage = true;
    report.options.pageFooterOnLastPage = true;
    report.options.printIfEmpty = true;
}

QImage ReportIcon()
{
    QImage image = QIcon(QStringLiteral(":/about/icon.svg")).pixmap(32, 32).toImage();
    if (image.isNull())
        return image;
    if (image.width() != 32)
        image = image.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // 96 dots per inch, so the icon measures 8.5 mm on the page.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

void AddPageNumbering(ReportDefinition& report, double topMm, const std::array<PageNumberingCell, 4>& cells)
{
    const QString arial = QStringLiteral("Arial");
    const auto footer = ReportBandKind::PageFooter;
    // Adds four footer cells on one line: "Página", the page number, "de" and an empty label, each
    // with a fixed width in millimetres and set in Arial 8. While its caption is empty, the fourth
    // cell places nothing when the report is built.
    report.add(footer, ReportElement::Label(cells[0].name, cells[0].leftMm, topMm, QStringLiteral("Página")))
        .fixed(11.4)
        .align(ReportAlignment::Right)
        .font(arial, 8);
    report.add(footer, ReportElement::System(cells[1].name, cells[1].leftMm, topMm, ReportSystemValue::PageNumber))
        .fixed(6.6)
        .align(ReportAlignment::Centre)
        .font(arial, 8);
    report.add(footer, ReportElement::Label(cells[2].name, cells[2].leftMm, topMm, QStringLiteral("de")))
        .fixed(3.4)
        .align(ReportAlignment::Centre)
        .font(arial, 8);
    report.add(footer, ReportElement::Label(cells[3].name, cells[3].leftMm, topMm, QString()))
        .fixed(6.6)
        .align(ReportAlignment::Centre)
        .font(arial, 8);
}
