// Writes the delivered data file qvo.dll: builddb [--if-missing] <path>
#include "DataError.h"
#include "DatabaseBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quorvane-builddb [--if-missing] <qvo.dll>\n");
        return 2;
    }
    const QString target = args.first();
    if (QFile::exists(target)) {
        if (ifMissing) {
            return 0; // a data file is there already: it may hold a user's work
        }
        std::fprintf(stderr, "%s exists; not replaced\n", qPrintable(target));
        return 1;
    }
    try {
        DatabaseBuilder::buildDataFile(target, DatabaseBuilder::referenceCategories(),
                                       DatabaseBuilder::referenceMunicipalities());
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
