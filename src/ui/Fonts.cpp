#include "Fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes()
{
    const QStringList standIns{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Tahoma", "Arial", "Arial Rounded MT Bold"}) {
        QFont::insertSubstitutions(QString::fromLatin1(family), standIns);
    }
}
