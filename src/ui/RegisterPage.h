#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QToolButton;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TDBNavigator;
class TDBText;
class TdlgMain;

// The first work page: the court unit's service information above the employee register and its grid.
class TRegisterPage : public QWidget
{
    Q_OBJECT

public:
    explicit TRegisterPage(TdlgMain& main, QWidget* parent = nullptr);

    // Service information.
    QGroupBox* gbServico = nullptr;
    TDBLookupCombo* JvDBLookupComboConc = nullptr;
    TDBEdit* DBEdit6 = nullptr;
    TDBEdit* DBEdit7 = nullptr;

    // Employee register.
    QGroupBox* gbNomes = nullptr;
    QLabel* LMDSLAnoDe = nullptr;
    QLabel* LMDSLAno = nullptr;
    TDBEdit* DBEdit1 = nullptr;
    TDBLookupCombo* JvDBLookupComboCat = nullptr;
    TDBEdit* DBEdit2 = nullptr;
    TDBEdit* DBEdit3 = nullptr;
    TDBEdit* DBEdit4 = nullptr;
    TDBEdit* DBEdit5 = nullptr;
    TDBText* DBText1 = nullptr;
    TDBText* DBText2 = nullptr;
    QLabel* JvlblNumFunc = nullptr;
    TDBNavigator* DBNavigator = nullptr;
    TDBGrid* JvDBGrid = nullptr;

    void LMDTabSheet1Enter();
    void ActionNewFuncExecute();
    // False when nothing was stored: the refusal or error has been shown and the record is still open.
    bool ActionSaveFuncExecute();
    void ActionCancelFuncExecute();
    void ActionDeleteFuncExecute();
    void updateCount();

private:
    void buildServiceGroup();
    void buildRegisterGroup();

    TdlgMain& m_main;
};
