#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QToolButton;
class QTreeWidget;
class TDateEdit;
class TdlgMain;

// The third work page: every date of the planning year as a tree with the employees away on it, and the
// inputs of the two reports.
class TMapPage : public QWidget
{
    Q_OBJECT

public:
    explicit TMapPage(TdlgMain& main, QWidget* parent = nullptr);

    QTreeWidget* JvTreeView = nullptr;
    QGroupBox* gbPrtGeral = nullptr;
    TDateEdit* JvDateEdit1 = nullptr;
    TDateEdit* JvDateEdit2 = nullptr;
    QGroupBox* gbPrtFunc = nullptr;
    QComboBox* cbFuncMapa = nullptr;

    void LMDTabSheet3Enter();
    void BuildDateTree();
    // The chosen employee's entry, or -1 when the chooser's text selects none.
    int chosenEmployee() const;

private:
    TdlgMain& m_main;
};
