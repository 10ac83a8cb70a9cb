/*
 * Builds table names from years and slot numbers and gives the column list for each kind of table.
 * It also turns such a list into a SQLite CREATE TABLE statement. fieldsOf maps a table name back
 * to its list, so a table made from these lists can be described again by its name alone.
 */
#include "Schema.h"

namespace Schema {

QString employeeTable(int year)
{
    return QStringLiteral("OFICIAIS_%1").arg(year);
}

QString employeeTable(const QString& year)
{
    // The text is appended without checking, so "2024" gives OFICIAIS_2024, the same as the int
    // overload.
    return QStringLiteral("OFICIAIS_") + year;
}

QString dayTable(int year)
{
    return QString::number(year);
}

QString slotColumn(int slot)
{
    return QStringLiteral("NOME%1").arg(slot);
}

QList<FieldDef> employeeFields()
{
    return {
        {"ID", FieldKind::AutoInc},          {"NOME", FieldKind::Text, NameSize}, {"CATEGORIA", FieldKind::Int32},
        {"MECANOGRAFICO", FieldKind::Int32}, {"SRH", FieldKind::Int32},           {"SERVICO", FieldKind::Int16},
        {"DIREITO", FieldKind::Int16},       {"ANO_ANTERIOR", FieldKind::Int16},  {"MARCAR", FieldKind::Int16},
    };
}

QList<FieldDef> dayFields()
{
    // A day table holds the date plus one name column per slot: NOME1 to NOME9, each NameSize
    // characters long.
    QList<FieldDef> fields{{"ID", FieldKind::AutoInc}, {"DATA", FieldKind::Date}};
    for (int slot = 1; slot <= SlotCount; ++slot) {
        fields.append({slotColumn(slot), FieldKind::Text, NameSize});
    }
    return fields;
}

QList<FieldDef> categoryFields()
{
    return {{"ID", FieldKind::Int32}, {"DESCRICAO", FieldKind::Text, 50}};
}

QList<FieldDef> serviceFields()
{
    return {
        {"ID", FieldKind::AutoInc},
        {"CONCELHO", FieldKind::Int16},
        {"TRIBUNAL", FieldKind::Text, 100},
        {"UNIDADE", FieldKind::Text, 100},
    };
}

QList<FieldDef> municipalityFields()
{
    return {{"ID", FieldKind::AutoInc}, {"DESIGNACAO", FieldKind::Text, 35}};
}

QList<FieldDef> fieldsOf(const QString& table)
{
    if (table == Categories) {
        return categoryFields();
    }
    if (table == Municipalities) {
        return municipalityFields();
    }
    if (table == Service) {
        return serviceFields();
    }
    // Any name with this prefix counts as an employee table, whatever follows it.
    if (table.startsWith(QStringLiteral("OFICIAIS_"))) {
        return employeeFields();
    }
    bool isNumber = false;
    table.toInt(&isNumber);
    // The name must be exactly four characters that parse as an int. 2024 is a day table; 20245
    // and abcd are not.
    if (isNumber && table.size() == 4) {
        return dayFields();
    }
    return {};
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString createTableSql(const QString& table, const QList<FieldDef>& fields)
{
    QStringList columns;
    for (const FieldDef& field : fields) {
        const QString name = quoteIdentifier(field.name);
        switch (field.kind) {
        case FieldKind::AutoInc:
            columns << name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case FieldKind::Int16:
        case FieldKind::Int32:
            // CATEGORIAS.ID is a key the builder fills itself.
            columns << name
                    + (field.name == QLatin1String("ID") ? QStringLiteral(" INTEGER PRIMARY KEY")
                                                         : QStringLiteral(" INTEGER"));
            break;
        case FieldKind::Text:
            // Both %1 marks take the quoted name, so NOME with size 22 gives "NOME" TEXT CHECK
            // (length("NOME") <= 22).
            columns << QStringLiteral("%1 TEXT CHECK (length(%1) <= %2)").arg(name).arg(field.size);
            break;
        case FieldKind::Date:
            // Together, NOT NULL and UNIQUE allow at most one row per date in a day table.
            columns << name + QStringLiteral(" DATE NOT NULL UNIQUE");
            break;
        }
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table), columns.join(QStringLiteral(", ")));
}

bool isDateColumn(const QString& column)
{
    // Query passes the name from before its numbering, so a second DATA column (DATA_1) is
    // converted too.
    return column == QLatin1String("DATA");
}

} // namespace Schema
