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
    ~TMarkingPage() override;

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
    // "Dias úteis escolhidos: N": how many of the chosen days are working days.
    QLabel* lblDiasUteis = nullptr;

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
    // "Faltam escolher" in green, or "A escolher" in red once more days are chosen than may be.
    void showRemainder(int remainder);
    void addDateEntry(const QDate& date);
    // The calendar's marks and the working-days line follow the date list.
    void showChosenDays();

    TdlgMain& m_main;
    QList<QLabel*> m_details;
    bool m_listing = false; // the list is being rebuilt
    bool m_nobodyShown = false; // typed text cleared the picked employee's days from the page
};
