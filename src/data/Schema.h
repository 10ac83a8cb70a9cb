#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Table and column names, kinds and sizes, kept in one place for the data module, the datasets and the builder.
namespace Schema {

enum class FieldKind {
    AutoInc, // integer key filled by the engine
    Int16,
    Int32,
    Text, // size in characters
    Date, // stored as yyyy-MM-dd text
};

struct FieldDef
{
    QString name;
    FieldKind kind;
    int size = 0;
};

constexpr int FirstYear = 2022;
constexpr int LastYear = 2030;
constexpr int NameSize = 22;
constexpr int SlotCount = 9;

inline const QString Categories = QStringLiteral("CATEGORIAS");
inline const QString Municipalities = QStringLiteral("CONCELHOS");
inline const QString Service = QStringLiteral("SERVIÇO");

QString employeeTable(int year); // OFICIAIS_<year>
QString employeeTable(const QString& year);
QString dayTable(int year); // the year's four digits
QString slotColumn(int slot); // NOME1 … NOME9

QList<FieldDef> employeeFields();
QList<FieldDef> dayFields();
QList<FieldDef> categoryFields();
QList<FieldDef> serviceFields();
QList<FieldDef> municipalityFields();

// The field list of a table by its (unbracketed) name, empty when the name is not one of ours.
QList<FieldDef> fieldsOf(const QString& table);

// CREATE TABLE statement in SQLite's dialect, with the text sizes checked by the engine too.
QString createTableSql(const QString& table, const QList<FieldDef>& fields);

// Whether a result column of this name holds a date.
bool isDateColumn(const QString& column);

QString quoteIdentifier(const QString& name);

} // namespace Schema
