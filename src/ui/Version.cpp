#include "Version.h"

#include <QStringList>

QString VersionText(const QString& projectVersion)
{
    QStringList parts = projectVersion.trimmed().split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        // A part that is absent or not a number counts as 0, so the line always has four numbers.
        bool ok = false;
        const uint value = i < parts.size() ? parts.at(i).trimmed().toUInt(&ok) : 0;
        numbers.append(QString::number(ok ? value : 0));
    }
    return numbers.join(QLatin1Char('.'));
}

QString VersionText()
{
    return VersionText(QStringLiteral(QUORVANE_VERSION));
}

QString VersionLine()
{
    return QStringLiteral("Quorvane - versão ") + VersionText();
}
