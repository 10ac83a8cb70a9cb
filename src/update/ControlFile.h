#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// One file of an update, as the control file lists it.
struct UpdateFile
{
    QString source; // URL, relative to the control file's
    QString target; // canonical name in the program folder; for a cabinet, the folder that receives its entries
    qint64 size = 0; // always listed: the download is cut off past it
    QByteArray sha256; // lower-case hex
    QString description;
    bool mandatory = false;
    bool program = false; // part of the running program: replaced by the updater after the program ends
};

// The control file: which version the server offers, its what's-new text and its files.
struct ControlFile
{
    enum class Kind {
        Date, // newer when later than the running program's file date
        Version, // newer when higher than the running program's version
        Size, // newer when the running program's file has another size
    };

    // Larger control files and longer file lists are refused: they are no update of this program.
    static constexpr qint64 MaxBytes = 1024 * 1024;
    static constexpr int MaxFiles = 100;

    Kind kind = Kind::Version;
    QDate date;
    QTime time; // invalid: none given
    QString version;
    qint64 size = -1;
    QString description;
    QString whatsNew;
    QList<UpdateFile> files;

    // Reads the INI text; dateFormat and timeFormat are Qt formats. On failure returns false and says why.
    static bool parse(const QByteArray& text, const QString& dateFormat, const QString& timeFormat, ControlFile& out,
                      QString* error);
};

// Compares dotted version texts number by number ("1.10" > "1.9", "1.0" == "1.0.0.0"). Returns <0, 0, >0.
// Both must be valid (see IsVersionText).
int CompareVersions(const QString& a, const QString& b);
bool IsVersionText(const QString& text);

// The one rule for a target name from the control file, a cabinet entry or the updater's list: relative, inside
// the program folder, no "..", never the data file, the working folder, the settings file, the log or the download
// folder. Backslashes count as separators; "." parts and repeated separators are dropped. Names with blanks at the
// start or end of a part or with control characters are refused, and so is any name whose cleaned form would be
// cleaned into yet another name. Returns the canonical name ("" for the program folder itself when
// allowFolderItself), or a null string when refused.
QString CanonicalTargetName(const QString& name, bool allowFolderItself = false);
