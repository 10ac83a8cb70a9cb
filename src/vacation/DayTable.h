#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TdlgDM1;

// Operations on the planning year's day table (dm.planningYear()) and employee table. An employee's register
// position is its 1-based rank in ascending ID order; the employee at position k keeps its days in slot NOMEk.
// Names are compared exactly. Only FuncSlot and DeleteEmployee move dm.tblFunc; the others read the stored rows
// and leave it alone.

// The employee's register position 1..9, or none when the name is not registered or stands beyond the ninth.
// When the name is registered, dm.tblFunc is left on its record (opened on the planning year's employee table
// if it was closed or on another table), even beyond the ninth; otherwise dm.tblFunc does not move.
std::optional<int> FuncSlot(TdlgDM1& dm, const QString& name);

struct FuncDays
{
    QList<QDate> dates; // in row order
    int count = 0; // "Escolhidos"
    int marcar = 0; // "Pode marcar": the employee's MARCAR, 0 when empty or not registered
    int remainder() const { return marcar - count; } // "Faltam escolher", negative when marked beyond MARCAR
    QStringList texts() const; // the dates in the user's short date form
};

// Every row holding the name in any slot, once per row.
FuncDays ListFuncDays(TdlgDM1& dm, const QString& name);

// Writes the name into the slot of the employee's position on that date's row. Nothing is written when the
// name is not registered, stands beyond the ninth, the date has no row, or the slot already holds a name:
// another employee's marked day is never overwritten. A database failure is rolled back and swallowed; the
// caller lists the days again to show what is stored. Leaves dm.tblFerias on the date's row.
void MarkDay(TdlgDM1& dm, const QString& name, const QDate& date);

// Clears every slot of the date's row that holds the name, whatever the register says; other names stay.
// A database failure is rolled back and swallowed, as for MarkDay.
void UnmarkDay(TdlgDM1& dm, const QString& name, const QDate& date);

struct DayAbsences
{
    int away = 0; // filled slots of the date's row, not distinct names
    int present = 0; // registered employees minus away
};

DayAbsences CountDayAbsences(TdlgDM1& dm, const QDate& date);

// Clears the name from every slot of every row, as one transaction; rethrows a failure after rolling back.
// dm.tblFerias is reopened on the planning year's day table at its first row.
void ClearFuncDays(TdlgDM1& dm, const QString& name);

// Deletes the current record of dm.tblFunc and, in the same transaction, clears its name from the day table
// and moves each employee behind it from its old slot to the slot of its new position, so every employee's
// days stay in its own slot. A mark that would land on another name stays where it is. On failure everything
// is rolled back, dm.tblFunc returns to the record and the error is rethrown. Afterwards dm.tblFunc stands on
// the record that followed the deleted one (the last when it was the last) and dm.tblFerias is reopened on the
// planning year's day table at its first row. While a new record is being added, that record is abandoned and
// nothing stored changes. An edit under way on a stored record is abandoned before that record is deleted.
void DeleteEmployee(TdlgDM1& dm);
