/*
 * Parses and checks an update control file. The file is INI text with a [version] section, a
 * [files] count, one [fileN] section per listed file and free text under [whatsnew]. readIni turns
 * the bytes into lower-cased sections and keys, keeping the first of any repeats.
 * ControlFile::parse then requires exactly one version criterion, and for each file a source, a
 * size, a 64-digit SHA-256 and a target that CanonicalTargetName accepts. The caller's ControlFile
 * is written only once everything passes. CanonicalTargetName refuses paths that leave the program
 * folder, name protected data files or end like the replacing step's work copies. IsVersionText
 * and CompareVersions handle dotted version numbers.
 */
#include "ControlFile.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Names that belong to the program's data and to the update itself; an update never writes them.
const QStringList ProtectedNames = {QStringLiteral("@"), QStringLiteral("WUPDATE.LOG"), QStringLiteral("wupdate.tmp")};
// The data file with its generations and the temporary copies of a save, the working database's damaged copies,
// the settings file and the lock, each with whatever a write leaves beside it.
const QStringList ProtectedPrefixes = {QStringLiteral("qvo.dll"), QStringLiteral("qvo.mdb"),
                                       QStringLiteral("Quorvane.ini"), QStringLiteral("Quorvane.lock")};
const QStringList WorkSuffixes = {QStringLiteral(".wu-new"), QStringLiteral(".wu-old")};

// Trimmed and case-insensitive. A missing key reads as empty and so as false.
bool isTrue(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("yes") || v == QLatin1String("true")
        || v == QLatin1String("sim");
}

// Sections with their keys (lower case) and values, read once; the [whatsnew] section keeps its raw lines. When
// a section or key appears twice, the first one counts.
struct IniText
{
    // Keyed by lower-cased section name, then by lower-cased key; values are stored trimmed.
    QHash<QString, QHash<QString, QString>> sections;
    QString whatsNew;
    // Set by a [whatsnew] header even when no lines follow, so an empty section still counts as
    // present.
    bool hasWhatsNew = false;

    // found tells a key set to an empty value apart from an absent key; both return an empty
    // string.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const
    {
        const auto s = sections.constFind(section);
        const bool has = s != sections.cend() && s->contains(key);
        if (found) {
            *found = has;
        }
        return has ? s->value(key) : QString();
    }
    bool hasSection(const QString& section) const { return sections.contains(section); }
};

bool readIni(const QByteArray& bytes, IniText& ini, QString* error)
{
    QString text = QString::fromUtf8(bytes);
    // A UTF-8 byte order mark decodes to U+FEFF, which would otherwise stop the first header from
    // being recognised.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    QString current;
    bool inSection = false;
    bool keep = false; // false in a repeated section
    QStringList whatsNewLines;
    bool inWhatsNew = false;
    int lineNumber = 0;
    // Splitting on '\n' and then chopping a trailing '\r' accepts both Unix and Windows line
    // endings.
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Brackets and inner blanks are stripped, so "[ Files ]" and "[files]" both become
            // "files".
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            inWhatsNew = name == QLatin1String("whatsnew");
            // The whatsnew text never enters sections; a second [whatsnew] header adds its lines
            // to the same text.
            if (inWhatsNew) {
                ini.hasWhatsNew = true;
            } else {
                // A repeated section adds nothing: its keys go nowhere.
                keep = !ini.sections.contains(name);
                if (keep) {
                    ini.sections.insert(name, {});
                }
                current = name;
                inSection = true;
            }
            continue;
        }
        // Inside whatsnew, every line is kept raw until the next header, including blanks and
        // lines that look like comments or keys.
        if (inWhatsNew) {
            whatsNewLines << line;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // equals <= 0 refuses lines without '=' and lines that start with '=' (an empty key). A
        // key line before any header also fails the whole parse.
        if (equals <= 0 || !inSection) {
            if (error) {
                *error = QStringLiteral("line %1 is neither a section nor key=value").arg(lineNumber);
            }
            return false;
        }
        if (keep) {
            QHash<QString, QString>& keys = ini.sections[current];
            const QString key = trimmed.left(equals).trimmed().toLower();
            // The first value for a key wins; later duplicates are dropped.
            if (!keys.contains(key)) {
                keys.insert(key, trimmed.mid(equals + 1).trimmed());
            }
        }
    }
    // Blank lines around the text are layout, not content.
    while (!whatsNewLines.isEmpty() && whatsNewLines.first().trimmed().isEmpty()) {
        whatsNewLines.removeFirst();
    }
    while (!whatsNewLines.isEmpty() && whatsNewLines.last().trimmed().isEmpty()) {
        whatsNewLines.removeLast();
    }
    // Blank lines inside the text stay, so "\nA\n\nB\n\n" becomes "A\n\nB".
    ini.whatsNew = whatsNewLines.join(QLatin1Char('\n'));
    return true;
}

bool fail(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
    return false;
}

} // namespace

bool ControlFile::parse(const QByteArray& bytes, const QString& dateFormat, const QString& timeFormat, ControlFile& out,
                        QString* error)
{
    // The size is checked before decoding, which bounds the parsing work.
    if (bytes.size() > MaxBytes) {
        return fail(error, QStringLiteral("the control file is larger than %1 bytes").arg(MaxBytes));
    }
    IniText ini;
    if (!readIni(bytes, ini, error)) {
        return false;
    }
    if (!ini.hasSection(QStringLiteral("version"))) {
        return fail(error, QStringLiteral("no [version] section"));
    }
    ControlFile file;
    bool hasDate = false;
    bool hasVersion = false;
    bool hasSize = false;
    const QString date = ini.value(QStringLiteral("version"), QStringLiteral("date"), &hasDate);
    const QString version = ini.value(QStringLiteral("version"), QStringLiteral("version"), &hasVersion);
    const QString size = ini.value(QStringLiteral("version"), QStringLiteral("size"), &hasSize);
    // Exactly one criterion decides the kind. For example, date and size together sum to 2 and are
    // refused, and none at all sums to 0.
    if (int(hasDate) + int(hasVersion) + int(hasSize) != 1) {
        return fail(error, QStringLiteral("[version] needs exactly one of date, version and size"));
    }
    if (hasDate) {
        file.kind = Kind::Date;
        // The date is read with the caller's dateFormat; Qt gives an invalid date when the text
        // does not match it.
        file.date = QDate::fromString(date, dateFormat);
        if (!file.date.isValid()) {
            return fail(error, QStringLiteral("date \"%1\" does not read as %2").arg(date, dateFormat));
        }
        bool hasTime = false;
        const QString time = ini.value(QStringLiteral("version"), QStringLiteral("time"), &hasTime);
        // An empty or absent time key leaves file.time a null time; only a non-empty value must
        // parse.
        if (hasTime && !time.isEmpty()) {
            file.time = QTime::fromString(time, timeFormat);
            if (!file.time.isValid()) {
                return fail(error, QStringLiteral("time \"%1\" does not read as %2").arg(time, timeFormat));
            }
        }
    } else if (hasVersion) {
        file.kind = Kind::Version;
        file.version = version;
        if (!IsVersionText(version)) {
            return fail(error, QStringLiteral("version \"%1\" is not a dotted number").arg(version));
        }
    } else {
        file.kind = Kind::Size;
        bool ok = false;
        // toLongLong fails on blank or non-digit text, and negative sizes are refused too.
        file.size = size.toLongLong(&ok);
        if (!ok || file.size < 0) {
            return fail(error, QStringLiteral("size \"%1\" is not a number").arg(size));
        }
    }
    file.description = ini.value(QStringLiteral("version"), QStringLiteral("description"));
    file.whatsNew = ini.whatsNew;

    bool hasCount = false;
    const QString countText = ini.value(QStringLiteral("files"), QStringLiteral("count"), &hasCount);
    bool ok = true;
    // A missing [files] count means the update lists no files; a count that is present must be a
    // non-negative number.
    const int count = hasCount ? countText.toInt(&ok) : 0;
    if (!ok || count < 0) {
        return fail(error, QStringLiteral("[files] count \"%1\" is not a number").arg(countText));
    }
    if (count > MaxFiles) {
        return fail(error, QStringLiteral("[files] lists %1 files, more than %2").arg(count).arg(MaxFiles));
    }
    // Sections are numbered from 1 to count. Any [fileN] beyond count is ignored, and a gap in the
    // numbering fails the parse.
    for (int i = 1; i <= count; ++i) {
        const QString section = QStringLiteral("file%1").arg(i);
        if (!ini.hasSection(section)) {
            return fail(error, QStringLiteral("no [%1] section").arg(section));
        }
        UpdateFile entry;
        entry.source = ini.value(section, QStringLiteral("source"));
        entry.target = ini.value(section, QStringLiteral("target"));
        entry.description = ini.value(section, QStringLiteral("description"));
        entry.mandatory = isTrue(ini.value(section, QStringLiteral("mandatory")));
        entry.program = isTrue(ini.value(section, QStringLiteral("program")));
        // Only a .cab source may target the folder itself (an empty target), because its entries
        // unpack beneath that target.
        const bool cabinet = entry.source.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive);
        if (entry.source.isEmpty()) {
            return fail(error, QStringLiteral("[%1] has no source").arg(section));
        }
        const QString target = CanonicalTargetName(entry.target, cabinet);
        if (target.isNull()) {
            return fail(error, QStringLiteral("[%1] target \"%2\" is refused").arg(section, entry.target));
        }
        // The canonical form is stored, so later steps use exactly the name that was checked.
        entry.target = target;
        // Without a size nothing bounds the download.
        bool hasSize = false;
        const QString sizeText = ini.value(section, QStringLiteral("size"), &hasSize);
        if (!hasSize) {
            return fail(error, QStringLiteral("[%1] has no size").arg(section));
        }
        entry.size = sizeText.toLongLong(&ok);
        if (!ok || entry.size < 0) {
            return fail(error, QStringLiteral("[%1] size \"%2\" is not a number").arg(section, sizeText));
        }
        // Without a digest nothing proves the file is the one the maker published.
        entry.sha256 = ini.value(section, QStringLiteral("sha256")).toLower().toLatin1();
        // Exactly 64 hex digits, which is the 32 bytes of a SHA-256 digest.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        if (!hex.match(QString::fromLatin1(entry.sha256)).hasMatch()) {
            return fail(error, QStringLiteral("[%1] has no valid sha256").arg(section));
        }
        file.files.append(entry);
    }
    // out is assigned only here, so any failure leaves the caller's ControlFile untouched.
    out = file;
    return true;
}

bool IsVersionText(const QString& text)
{
    // One to nine digits per part, for example "2.10.3". Leading or trailing blanks are ignored,
    // but empty parts such as "1..2" are not accepted.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return dotted.match(text.trimmed()).hasMatch();
}

int CompareVersions(const QString& a, const QString& b)
{
    // Missing parts count as zero, so "1.2" equals "1.2.0". Parts compare as numbers, so "1.10" is
    // above "1.9".
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const long long l = left.value(i, QStringLiteral("0")).toLongLong();
        const long long r = right.value(i, QStringLiteral("0")).toLongLong();
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

namespace {

// One pass of cleaning; a null string when the name is refused.
QString cleanTargetName(const QString& name, bool allowFolderItself)
{
    for (const QChar c : name) {
        // A control character anywhere, such as a tab or newline, refuses the name outright.
        if (c.category() == QChar::Other_Control) {
            return {};
        }
    }
    QString cleaned = name;
    // Backslashes become '/' first, so the checks below treat both separators alike.
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Absolute paths, drive letters and URLs would leave the program folder.
    if (cleaned.startsWith(QLatin1Char('/')) || cleaned.contains(QLatin1Char(':'))) {
        return {};
    }
    QStringList parts;
    // Empty parts from repeated or trailing slashes vanish and "." parts are skipped, so "a//./b/"
    // becomes "a/b".
    for (const QString& part : cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) {
            continue;
        }
        // Blanks and dots at the end are dropped by some file systems, blanks at the start hide the real name:
        // either way the name written would not be the name checked.
        if (part == QLatin1String("..") || part.trimmed() != part || part.endsWith(QLatin1Char('.'))) {
            return {};
        }
        parts << part;
    }
    if (parts.isEmpty()) {
        // A name that cleans to nothing, such as "" or ".", gives the empty string (the folder
        // itself) only when allowed; otherwise it gives a null string and is refused.
        return allowFolderItself && name.trimmed() == name ? QStringLiteral("") : QString();
    }
    for (const QString& protectedName : ProtectedNames) {
        // Protected names are compared case-insensitively with the first part only, so
        // "wupdate.log" is refused.
        if (parts.first().compare(protectedName, Qt::CaseInsensitive) == 0) {
            return {};
        }
    }
    for (const QString& prefix : ProtectedPrefixes) {
        // A prefix match, so names such as "qvo.mdb.bak" or "Quorvane.ini~" are refused along with
        // the files themselves.
        if (parts.first().startsWith(prefix, Qt::CaseInsensitive)) {
            return {};
        }
    }
    // The replacing step keeps its copies under these endings beside the targets.
    for (const QString& suffix : WorkSuffixes) {
        if (parts.last().endsWith(suffix, Qt::CaseInsensitive)) {
            return {};
        }
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

QString CanonicalTargetName(const QString& name, bool allowFolderItself)
{
    const QString cleaned = cleanTargetName(name, allowFolderItself);
    // A second pass must leave the result unchanged; any name whose cleaning is not stable is
    // refused, so the returned form is canonical.
    if (cleaned.isNull() || cleanTargetName(cleaned, allowFolderItself) != cleaned) {
        return {};
    }
    return cleaned;
}
