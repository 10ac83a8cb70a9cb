#include "SqlDialect.h"

#include "DataError.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace {

enum class Kind {
    Space,
    Comment,
    Text, // 'string'
    QuotedName, // "name"
    BracketName, // [name]
    Date, // #...#
    Word,
    Symbol,
};

struct Token
{
    Kind kind;
    qsizetype length;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Length up to and including the closing quote; a doubled quote is part of the content.
qsizetype quotedLength(QStringView sql, qsizetype pos, QChar quote)
{
    qsizetype i = pos + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1 - pos;
        }
        ++i;
    }
    return sql.size() - pos;
}

// Length up to and including `close`, or to the end when it is missing.
qsizetype lengthThrough(QStringView sql, qsizetype pos, qsizetype searchFrom, QStringView close)
{
    const qsizetype at = sql.indexOf(close, searchFrom);
    return (at < 0 ? sql.size() : at + close.size()) - pos;
}

Token nextToken(QStringView sql, qsizetype pos)
{
    const QChar c = sql[pos];
    const QStringView rest = sql.mid(pos);
    if (c.isSpace()) {
        qsizetype i = pos;
        while (i < sql.size() && sql[i].isSpace())
            ++i;
        return {Kind::Space, i - pos};
    }
    if (c == u'\'')
        return {Kind::Text, quotedLength(sql, pos, c)};
    if (c == u'"')
        return {Kind::QuotedName, quotedLength(sql, pos, c)};
    if (c == u'[')
        return {Kind::BracketName, lengthThrough(sql, pos, pos + 1, u"]")};
    if (c == u'#')
        return {Kind::Date, lengthThrough(sql, pos, pos + 1, u"#")};
    if (rest.startsWith(u"--"))
        return {Kind::Comment, lengthThrough(sql, pos, pos + 2, u"\n")};
    if (rest.startsWith(u"/*"))
        return {Kind::Comment, lengthThrough(sql, pos, pos + 2, u"*/")};
    if (isWordChar(c)) {
        qsizetype i = pos;
        while (i < sql.size() && isWordChar(sql[i]))
            ++i;
        return {Kind::Word, i - pos};
    }
    return {Kind::Symbol, 1};
}

QString quoteName(QStringView name)
{
    return u'"' + name.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool isAllDigits(QStringView word)
{
    for (const QChar c : word) {
        if (!c.isDigit())
            return false;
    }
    return !word.isEmpty();
}

bool isAscii(QStringView word)
{
    for (const QChar c : word) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Month and day of one or two digits, a four-digit year; a number that does not fit gives 0 and fails QDate.
int datePart(QStringView text, qsizetype minDigits, qsizetype maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits || !isAllDigits(text))
        return 0;
    return text.toInt();
}

// #mm/dd/yyyy# or #yyyy-mm-dd# as an ISO text literal, the form dates are stored in. The separator is whatever the
// system's date format uses (/, -, ., a blank…), the same one twice, or none.
QString dateLiteral(QStringView literal, const QString& statement)
{
    const QStringView body
        = literal.size() >= 2 && literal.endsWith(u'#') ? literal.mid(1, literal.size() - 2).trimmed() : QStringView();
    QList<QStringView> parts;
    for (const QChar c : body) {
        if (!c.isDigit()) {
            parts = body.split(c);
            break;
        }
    }
    if (parts.isEmpty() && body.size() == 8)
        parts = {body.mid(0, 2), body.mid(2, 2), body.mid(4)};

    QDate date;
    if (parts.size() == 3) {
        const bool isoOrder = parts[0].size() == 4;
        const int year = datePart(isoOrder ? parts[0] : parts[2], 4, 4);
        const int month = datePart(isoOrder ? parts[1] : parts[0], 1, 2);
        const int day = datePart(isoOrder ? parts[2] : parts[1], 1, 2);
        date = QDate(year, month, day);
    }
    if (!date.isValid())
        throw EDatabaseError(QStringLiteral("Data inválida na instrução SQL: %1").arg(literal), statement);
    return u'\'' + date.toString(u"yyyy-MM-dd") + u'\'';
}

// Where the parser is inside one level of parentheses.
struct Level
{
    bool fromList = false; // between FROM and the end of its table list
    bool expectTable = false; // the next name is a table
};

} // namespace

QString TranslateAccessSql(const QString& accessSql)
{
    static const QStringList listEnds{QStringLiteral("WHERE"),  QStringLiteral("GROUP"), QStringLiteral("ORDER"),
                                      QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("LIMIT"),
                                      QStringLiteral("ON"),     QStringLiteral("SET"),   QStringLiteral("VALUES"),
                                      QStringLiteral("SELECT")};
    static const QStringList tableBefore{QStringLiteral("JOIN"), QStringLiteral("UPDATE"), QStringLiteral("INTO")};

    const QStringView sql(accessSql);
    QString out;
    out.reserve(sql.size() + 16);
    QList<Level> levels{Level{}};
    bool afterDot = false; // a word after "." is a column of a qualified name, never a keyword

    for (qsizetype pos = 0; pos < sql.size();) {
        const Token token = nextToken(sql, pos);
        const QStringView text = sql.mid(pos, token.length);
        pos += token.length;
        Level& level = levels.last();

        switch (token.kind) {
        case Kind::Space:
        case Kind::Comment:
            out += text;
            continue; // keeps afterDot across blanks
        case Kind::Text:
            out += text;
            break;
        case Kind::QuotedName:
            out += text;
            level.expectTable = false;
            break;
        case Kind::BracketName:
            out += text.endsWith(u']') ? quoteName(text.mid(1, text.size() - 2)) : text.toString();
            level.expectTable = false;
            break;
        case Kind::Date:
            out += dateLiteral(text, accessSql);
            break;
        case Kind::Word: {
            const QString upper = afterDot ? QString() : text.toString().toUpper();
            if (upper == u"FROM") {
                level = {true, true};
                out += text;
            } else if (tableBefore.contains(upper)) {
                level.expectTable = true;
                out += text;
            } else if (listEnds.contains(upper)) {
                level = {};
                out += text;
            } else {
                // Digits are a name only where a table is due; non-ASCII words are always names.
                const bool quote = !isAscii(text) || (level.expectTable && isAllDigits(text));
                out += quote ? quoteName(text) : text.toString();
                level.expectTable = false;
            }
            break;
        }
        case Kind::Symbol:
            out += text;
            if (text == u"(") {
                level.expectTable = false; // a subquery stands where the table would
                levels.append(Level{});
            } else if (text == u")") {
                if (levels.size() > 1)
                    levels.removeLast();
                else
                    level = {};
            } else if (text == u",") {
                level.expectTable = level.fromList;
            } else if (text == u";") {
                levels = {Level{}};
            }
            break;
        }
        afterDot = token.kind == Kind::Symbol && text == u".";
    }
    return out;
}
