#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

void InstallFontSubstitutes()
{
    const QStringList standIns{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Tahoma", "Arial", "Arial Rounded MT Bold"}) {
        QFont::insertSubstitutions(QString::fromLatin1(family), standIns);
    }
}

QFont NarrowCaptionFont()
{
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font;
    // Without Tahoma installed, Tahoma stays second in the list so its substitutes still apply if
    // the narrow font is absent too.
    if (QFontDatabase::families().contains(tahoma)) {
        font.setFamilies({tahoma});
    } else {
        font.setFamilies({QStringLiteral("Liberation Sans Narrow"), tahoma});
    }
    return font;
}
