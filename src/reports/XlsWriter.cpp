#include "ReportTextLines.h"
#include "ReportWriters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <map>

// An Excel 97 (BIFF8) workbook with one sheet. The records are written here; libgsf wraps the workbook stream
// in the OLE2 compound file that Excel expects.

namespace {

constexpr int maxRecordData = 8224; // BIFF8 limit of a record's data; longer data continue in CONTINUE records
constexpr int maxRows = 65536;
constexpr int maxColumns = 256;
constexpr int maxCellChars = 32767;
constexpr double columnJoinMm = 2.0; // anchors closer than this share a column
constexpr quint16 cellXf = 15; // the first cell format after the 15 style formats

enum Record : quint16 {
    BOF = 0x0809,
    EOFRecord = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    FONT = 0x0031,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    SST = 0x00FC,
    CONTINUE = 0x003C,
    DIMENSIONS = 0x0200,
    COLINFO = 0x007D,
    LABELSST = 0x00FD,
    WINDOW2 = 0x023E,
};

QString Tr(const char* text)
{
    return QCoreApplication::translate("ReportWriters", text);
}

class Bytes
{
public:
    QByteArray data;

    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void utf16(const QString& text)
    {
        for (QChar c : text)
            u16(c.unicode());
    }
    // Short string: 8-bit length, option byte (1: UTF-16), characters.
    void shortString(const QString& text)
    {
        u8(quint8(text.size()));
        u8(1);
        utf16(text);
    }
};

void Append(QByteArray& stream, quint16 type, const QByteArray& body)
{
    Bytes header;
    header.u16(type);
    header.u16(quint16(body.size()));
    stream += header.data;
    stream += body;
}

// The shared string table, split into CONTINUE records. A string's characters may run on into the next record,
// which then starts with the option byte again; a string header is never split.
void AppendSst(QByteArray& stream, const QStringList& strings, quint32 totalRefs)
{
    QList<QByteArray> records;
    Bytes current;
    current.u32(totalRefs);
    current.u32(quint32(strings.size()));
    const auto flush = [&] {
        records.append(current.data);
        current.data.clear();
    };
    for (const QString& s : strings) {
        if (current.data.size() + 3 + 2 > maxRecordData)
            flush();
        current.u16(quint16(s.size()));
        current.u8(1);
        qsizetype done = 0;
        while (done < s.size()) {
            const qsizetype room = (maxRecordData - current.data.size()) / 2;
            if (room <= 0) {
                flush();
                current.u8(1);
                continue;
            }
            const qsizetype take = qMin(room, s.size() - done);
            current.utf16(s.mid(done, take));
            done += take;
        }
    }
    flush();
    for (int i = 0; i < records.size(); ++i)
        Append(stream, i == 0 ? SST : CONTINUE, records[i]);
}

QByteArray Bof(quint16 kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0); // file history
    b.u32(0x06); // lowest BIFF version that can read the file
    return b.data;
}

QByteArray Font()
{
    Bytes b;
    b.u16(200); // height in twips: 10 pt
    b.u16(0); // attributes
    b.u16(0x7FFF); // automatic colour
    b.u16(400); // normal weight
    b.u16(0); // no super/subscript
    b.u8(0); // no underline
    b.u8(0); // family
    b.u8(0); // character set
    b.u8(0);
    b.shortString(QStringLiteral("Arial"));
    return b.data;
}

QByteArray Xf(bool style)
{
    Bytes b;
    b.u16(0); // font
    b.u16(0); // general number format
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style format or a cell format whose parent is style 0
    b.u8(0x20); // bottom aligned
    b.u8(0); // rotation
    b.u8(0); // indent
    b.u8(style ? 0xF4 : 0x00); // attributes that differ from the parent
    b.u32(0); // no borders
    b.u32(0);
    b.u16(0x20C0); // pattern colours: automatic
    return b.data;
}

QString SheetName(const QString& title)
{
    QString name = title.isEmpty() ? Tr("Relatório") : title;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    return name.left(31);
}

struct Cell
{
    int row;
    int column;
    QString text;
};

} // namespace

bool WriteXls(const ReportDocument& document, const QString& path, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = Tr("Não foi possível escrever o ficheiro \"%1\": %2").arg(QFileInfo(path).fileName(), reason);
        return false;
    };

    // Columns: each text anchored where its alignment holds it (left edge, centre or right edge). Anchors of one
    // kind in a chain of small gaps share a column, so right-aligned numbers of different widths stay together,
    // while a right-aligned caption and the left-aligned value just after it do not.
    const auto anchor = [](const ReportTextItem& item) {
        switch (item.alignment) {
        case ReportAlignment::Right:
            return item.rectMm.right();
        case ReportAlignment::Centre:
            return item.rectMm.center().x();
        case ReportAlignment::Left:
            break;
        }
        return item.rectMm.left();
    };
    QList<QList<ReportTextLine>> pageLines;
    std::array<QList<double>, 3> anchors;
    for (const ReportPage& page : document.pages) {
        pageLines.append(ReportTextLines(page));
        for (const ReportTextItem& item : page.texts)
            anchors[int(item.alignment)].append(anchor(item));
    }
    struct Column
    {
        double start;
        int kind;
        bool operator<(const Column& other) const
        {
            return start < other.start || (start == other.start && kind < other.kind);
        }
    };
    QList<Column> columns;
    for (int kind = 0; kind < 3; ++kind) {
        QList<double>& list = anchors[kind];
        std::sort(list.begin(), list.end());
        for (int i = 0; i < list.size(); ++i) {
            if (i == 0 || list[i] - list[i - 1] >= columnJoinMm)
                columns.append({list[i], kind});
        }
    }
    std::sort(columns.begin(), columns.end());
    // Per kind, the starts of its columns and their places among all columns.
    std::array<QList<QPair<double, int>>, 3> kindColumns;
    for (int i = 0; i < columns.size(); ++i)
        kindColumns[columns[i].kind].append({columns[i].start, i});
    const auto columnOf = [&](const ReportTextItem& item) {
        const QList<QPair<double, int>>& list = kindColumns[int(item.alignment)];
        const auto it = std::upper_bound(list.begin(), list.end(), anchor(item),
                                         [](double x, const QPair<double, int>& column) { return x < column.first; });
        const int index = it == list.begin() ? 0 : std::prev(it)->second;
        return qMin(index, maxColumns - 1);
    };

    // Rows: the lines of every page, one after the other.
    QList<Cell> cells;
    int row = 0;
    for (const QList<ReportTextLine>& lines : pageLines) {
        for (const ReportTextLine& line : lines) {
            if (row >= maxRows)
                return fail(Tr("o relatório tem mais linhas do que uma folha de Excel comporta."));
            for (const ReportTextItem* item : line.items) {
                const int column = columnOf(*item);
                if (!cells.isEmpty() && cells.last().row == row && cells.last().column >= column)
                    cells.last().text += QLatin1Char(' ') + item->text; // two texts in one cell
                else
                    cells.append({row, column, item->text});
            }
            ++row;
        }
    }

    QStringList strings;
    QHash<QString, quint32> stringIndex;
    QList<quint32> cellStrings;
    for (Cell& cell : cells) {
        cell.text.truncate(maxCellChars);
        auto it = stringIndex.constFind(cell.text);
        if (it == stringIndex.cend()) {
            it = stringIndex.insert(cell.text, quint32(strings.size()));
            strings.append(cell.text);
        }
        cellStrings.append(*it);
    }

    QByteArray globals;
    Append(globals, BOF, Bof(0x0005));
    Bytes codepage;
    codepage.u16(1200); // UTF-16
    Append(globals, CODEPAGE, codepage.data);
    Bytes window1;
    for (quint16 v : {0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        window1.u16(v);
    Append(globals, WINDOW1, window1.data);
    for (int i = 0; i < 5; ++i)
        Append(globals, FONT, Font());
    for (int i = 0; i < 15; ++i)
        Append(globals, XF, Xf(true));
    Append(globals, XF, Xf(false));
    Bytes style;
    style.u16(0x8000); // built-in style on format 0
    style.u8(0); // Normal
    style.u8(0xFF);
    Append(globals, STYLE, style.data);
    const qsizetype boundSheetAt = globals.size();
    Bytes boundSheet;
    boundSheet.u32(0); // position of the sheet, filled in below
    boundSheet.u16(0); // visible worksheet
    boundSheet.shortString(SheetName(document.title));
    Append(globals, BOUNDSHEET, boundSheet.data);
    AppendSst(globals, strings, quint32(cells.size()));
    Append(globals, EOFRecord, {});
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + boundSheetAt + 4);

    QByteArray sheet;
    Append(sheet, BOF, Bof(0x0010));
    const int columnCount = qMin(int(columns.size()), maxColumns);
    Bytes dimensions;
    dimensions.u32(0);
    dimensions.u32(quint32(row));
    dimensions.u16(0);
    dimensions.u16(quint16(columnCount));
    dimensions.u16(0);
    Append(sheet, DIMENSIONS, dimensions.data);
    for (int c = 0; c < columnCount; ++c) {
        // Width from the gap to the next column, in 1/256 of a character (about 2 mm at 10 pt).
        const double gapMm = c + 1 < columns.size() ? columns[c + 1].start - columns[c].start : 30.0;
        Bytes info;
        info.u16(quint16(c));
        info.u16(quint16(c));
        info.u16(quint16(qBound(2.0, gapMm / 2.0, 100.0) * 256));
        info.u16(cellXf);
        info.u16(0);
        info.u16(0);
        Append(sheet, COLINFO, info.data);
    }
    for (int i = 0; i < cells.size(); ++i) {
        Bytes label;
        label.u16(quint16(cells[i].row));
        label.u16(quint16(cells[i].column));
        label.u16(cellXf);
        label.u32(cellStrings[i]);
        Append(sheet, LABELSST, label.data);
    }
    Bytes window2;
    window2.u16(0x06B6); // grid lines, headers, zeros, the first and selected sheet
    window2.u16(0);
    window2.u16(0);
    window2.u16(64); // grid line colour: automatic
    window2.u16(0);
    window2.u16(0);
    window2.u16(0);
    window2.u32(0);
    Append(sheet, WINDOW2, window2.data);
    Append(sheet, EOFRecord, {});
    const QByteArray workbook = globals + sheet;

    static const bool gsfReady = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(gsfReady);
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool written = gsf_output_write(stream, gsize(workbook.size()), reinterpret_cast<const guint8*>(workbook.data()));
    written = gsf_output_close(stream) && written;
    g_object_unref(stream);
    written = gsf_output_close(GSF_OUTPUT(ole)) && written;
    g_object_unref(ole);
    QByteArray container;
    if (written) {
        const gsf_off_t size = gsf_output_size(memory);
        container = QByteArray(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                               qsizetype(size));
    }
    g_object_unref(memory);
    if (!written)
        return fail(Tr("erro ao montar o documento."));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(container) != container.size() || !file.commit())
        return fail(file.errorString());
    return true;
}
