#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class TPlannerCalendarGroup;
class TValueLabel;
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
    TValueLabel* JvlblPodeMarcarNum = nullptr;
    TValueLabel* JvlblEscolheNum = nullptr;
    QLabel* Jvlbl20 = nullptr;
    TValueLabel* JvlblFaltaEscolherNum = nullptr;
    QListWidget* lbDatas = nullptr;
    TValueLabel* JvlblTotFunc = nullptr;
    QLabel* JvlblDetalhes = nullptr;
    TValueLabel* JvlblEmFerias = nullptr;
    TValueLabel* JvlblPresentes = nullptr;

    void LMDTabSheet2Enter();
    void cbFuncionariosChange();
    void PlannerCalendarGroupDaySelect(const QDate& date);
    void applyYearBounds();
    void lbDatasClick();
    void ActionDeleteDayExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString pickedEmployee() const;
    // Typed text that is an entry picks it; any other typed text picks nobody.
    void pickTypedEntry();
    void selectorTextChanged();
    void setDetailsVisible(bool visible);

    TdlgMain& m_main;
    QList<QLabel*> m_details;
};
