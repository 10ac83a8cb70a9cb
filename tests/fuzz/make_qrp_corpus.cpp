// Writes the seed files of the saved-report fuzzer: valid-* files the loader accepts, invalid-* files it refuses.

#include "ReportEngine.h"
#include "ReportWriters.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Builds a report with a picture and a bold title in the header, one detail line per row giving a
// name and a date that starts at 1 August 2024 and moves forward a day per row, and a centred page
// number in the footer.
ReportDocument Report(int rows, QPageLayout::Orientation orientation)
{
    ListDataSet data({QStringLiteral("NOME"), QStringLiteral("DATA")}, {});
    for (int i = 0; i < rows; ++i)
        data.rows.append({QStringLiteral("Funcionário %1").arg(i + 1), QDate(2024, 8, 1).addDays(i)});
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(QColor(200, 30, 30, 180));

    ReportEngine engine;
    ReportDefinition& d = engine.definition;
    d.title = QStringLiteral("Mapa geral de férias");
    d.pageSetup.orientation = orientation;
    // data is local, so Prepare must run before returning, while the pointer is still valid.
    d.dataSet = &data;
    d.setBand(ReportBandKind::PageHeader, 20);
    d.add(ReportBandKind::PageHeader, ReportElement::Picture(QStringLiteral("icon"), 80, 1, icon));
    d.add(ReportBandKind::PageHeader, ReportElement::Label(QStringLiteral("title"), 90, 2, d.title)).bold = true;
    d.setBand(ReportBandKind::Detail, 60, true, true);
    d.add(ReportBandKind::Detail, ReportElement::DataText(QStringLiteral("name"), 2, 1.6, nullptr, "NOME"));
    d.add(ReportBandKind::Detail, ReportElement::DataText(QStringLiteral("date"), 0, 1.6, nullptr, "DATA"))
        .rightEdge(150);
    d.setBand(ReportBandKind::PageFooter, 7);
    d.add(ReportBandKind::PageFooter,
          ReportElement::System(QStringLiteral("page"), 170, 1, ReportSystemValue::PageNumber))
        .fixed(6.6)
        .align(ReportAlignment::Centre);
    engine.Prepare();
    return engine.preparedDocument();
}

bool Write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QGuiApplication is constructed so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Wrong usage exits with 2, which keeps it apart from the 1 returned when a write fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_qrp_corpus <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QByteArray portrait = QrpBytes(Report(3, QPageLayout::Portrait));
    const QByteArray landscape = QrpBytes(Report(5, QPageLayout::Landscape));
    QByteArray future = portrait;
    // Byte 5 becomes 9, giving the invalid-version seed.
    future[5] = 9;
    QByteArray pages = portrait;
    // Reads bytes 6 to 9 as a big-endian length; if they are 00 00 00 1A the offset is 4+2+4+26+35
    // = 71.
    const qsizetype pageCountAt = 4 + 2 + 4 + portrait.mid(6, 4).toHex().toUInt(nullptr, 16) + 35;
    // Overwriting that byte with 0x7F gives the invalid-page-count seed.
    pages[pageCountAt] = char(0x7F);

    // The && chain stops at the first failed write, and main then returns 1.
    bool ok = Write(dir, QStringLiteral("valid-portrait.qrp"), portrait)
        && Write(dir, QStringLiteral("valid-landscape-pages.qrp"), landscape)
        && Write(dir, QStringLiteral("valid-no-pages.qrp"), QrpBytes(ReportDocument()))
        && Write(dir, QStringLiteral("invalid-magic.qrp"), QByteArray("QVRX") + portrait.mid(4))
        && Write(dir, QStringLiteral("invalid-version.qrp"), future)
        && Write(dir, QStringLiteral("invalid-truncated.qrp"), portrait.left(portrait.size() * 2 / 3))
        && Write(dir, QStringLiteral("invalid-page-count.qrp"), pages)
        && Write(dir, QStringLiteral("invalid-empty.qrp"), QByteArray());
    return ok ? 0 : 1;
}
