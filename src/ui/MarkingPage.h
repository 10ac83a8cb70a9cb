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
    ~TMarkingPage() override;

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
    // "Dias úteis escolhidos: N": how many of the chosen days are working days.
    QLabel* lblDiasUteis = nullptr;

    void LMDTabSheet2Enter();
    void cbFuncionariosChange();
    void PlannerCalendarGroupDaySelect(const QDate& date);
    void applyYearBounds();
    void lbDatasClick();
    void ActionDeleteDayExecute();

private:
    QString pickedEmployee() const;
    void setDetailsVisible(bool visible);
    void addDateEntry(const QDate& date);
    // The calendar's marks and the working-days line follow the date list.
    void showChosenDays();

    TdlgMain& m_main;
    QList<QLabel*> m_details;
    bool m_listing = false; // the list is being rebuilt
};
