#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class TPlannerCalendarGroup;
class TdlgMain;

// The second work page: pick an employee, click the vacation days on the calendar, see the chosen days and
// how many remain, remove a wrong day, and see how many are away or present on a chosen day.
class TMarkingPage : public QWidget
{
    Q_OBJECT

public:
    explicit TMarkingPage(TdlgMain& main, QWidget* parent = nullptr);

    static QStringList monthNames();

    TPlannerCalendarGroup* PlannerCalendarGroup = nullptr;
    QGroupBox* gbFerFunc = nullptr;
    QComboBox* cbFuncionarios = nullptr;
    QLabel* JvlblPodeMarcarNum = nullptr;
    QLabel* JvlblEscolheNum = nullptr;
    QLabel* Jvlbl20 = nullptr;
    QLabel* JvlblFaltaEscolherNum = nullptr;
    QListWidget* lbDatas = nullptr;
    QLabel* JvlblTotFunc = nullptr;
    QLabel* JvlblDetalhes = nullptr;
    QLabel* JvlblEmFerias = nullptr;
    QLabel* JvlblPresentes = nullptr;

    void LMDTabSheet2Enter();
    void cbFuncionariosChange();
    void PlannerCalendarGroupDaySelect(const QDate& date);
    void applyYearBounds();
    void lbDatasClick();
    void ActionDeleteDayExecute();

private:
    QString pickedEmployee() const;
    void setDetailsVisible(bool visible);

    TdlgMain& m_main;
    QList<QLabel*> m_details;
};
