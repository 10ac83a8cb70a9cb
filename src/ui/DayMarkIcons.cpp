/*
 * Paints small 12-pixel mark icons in the calendar's colours, and builds the text of a date's
 * holiday facts. Each icon is drawn once into a transparent pixmap on its first call. It is kept
 * in a function-local static, so later calls return the same icon.
 */
#include "DayMarkIcons.h"

#include "CalendarFacts.h"
#include "PlannerCalendarGroup.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int IconSize = 12;

QPixmap blank()
{
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon NotWorkingDayIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = blank();
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TPlannerCalendarGroup::WeekendColour);
        // An 8-pixel circle centred in the 12-pixel square.
        painter.drawEllipse(QRectF(2, 2, 8, 8));
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon JudicialPeriodIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap = blank();
        QPainter painter(&pixmap);
        // The border is the fill colour darkened by factor 160, which means 1.6 times less bright.
        painter.setPen(TPlannerCalendarGroup::JudicialBackground.darker(160));
        painter.setBrush(TPlannerCalendarGroup::JudicialBackground);
        painter.drawRect(1, 1, 9, 9);
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon NoMarkIcon()
{
    static const QIcon icon(blank());
    return icon;
}

QString DayFactsText(const QDate& date)
{
    QStringList parts;
    if (const Holiday* holiday = HolidayOn(date)) {
        // The holiday comes first, so a date with both facts reads holiday then period, joined by
        // a comma.
        parts << QStringLiteral("feriado: ") + holiday->name;
    }
    if (InJudicialHolidays(date)) {
        parts << QStringLiteral("férias judiciais");
    }
    return parts.join(QStringLiteral(", "));
}
