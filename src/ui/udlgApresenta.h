#pragma once

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class TdlgMain;

// The presentation page: a greeting, the presentation text, the planning-year list with the offer to import the
// previous year's names, the navigation bar's colour choice and a button that ends the program.
class TdlgApresenta : public QWidget
{
    Q_OBJECT

public:
    explicit TdlgApresenta(TdlgMain& main, QWidget* parent = nullptr);

    static QStringList yearItems();

    QLabel* JvlblBemVindo = nullptr;
    QTextBrowser* RichEdit = nullptr;
    QLabel* JvLabel1 = nullptr;
    QComboBox* LMDComboBox = nullptr;
    QLabel* JvLabel2 = nullptr;
    QWidget* LMDRGColor = nullptr;
    QButtonGroup* colourOptions = nullptr;
    QPushButton* LMDsbClose = nullptr;

    // Index of the planning year in the year list when the page was activated; -1 when it is not listed.
    int ii = -1;

    void FormActivate();
    void LMDComboBoxChange(int index);
    void LMDRGColorClick(int index);
    void LMDsbCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void selectThemeOption();
    void importNames(const QString& year);

    TdlgMain& m_main;
};
