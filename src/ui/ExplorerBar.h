#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The colours and metrics of one look of the navigation bar.
struct ExplorerBarTheme
{
    QString name;
    QColor base; // the panel and section frames are derived from it
    QColor highlight; // accent of the section frames; always the base colour
    QColor itemText;
    QColor itemHighlight; // hovered, pressed and focused items
    QColor itemDisabled;
    QColor headerText;
    QFont headerFont;
    QFont itemFont;
    int itemVerticalSpacing = 16; // padding above and below an item's icon, split evenly
    int itemHorizontalSpacing = 4; // before the icon and between icon and caption
    int sectionSpacing = 18;
};

// A navigation bar of titled sections with clickable items below each title, in the manner of a classic explorer
// bar. Its look follows one of the named themes.
class TLMDExplorerBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 158;

    explicit TLMDExplorerBar(QWidget* parent = nullptr);
    ~TLMDExplorerBar() override;

    int addSection(const QString& name, const QString& caption);
    int addItem(int section, const QString& caption, const QIcon& icon);

    int sectionCount() const;
    int itemCount(int section) const;
    QString sectionName(int section) const;
    QString sectionCaption(int section) const;
    QLabel* sectionHeader(int section) const;
    QAbstractButton* item(int section, int item) const;

    // Off: a click on the item is swallowed, the item keeps its normal look.
    void setItemHandlerEnabled(int section, int item, bool enabled);
    bool isItemHandlerEnabled(int section, int item) const;
    // Off: the item is greyed out in the theme's disabled colour and cannot be used.
    void setItemEnabled(int section, int item, bool enabled);

    // The themes in their fixed order; the blue one is in force at start.
    static QList<ExplorerBarTheme> themes();
    // The look without any theme: the classic blue.
    static ExplorerBarTheme defaultTheme();
    // An empty name drops the theme and goes back to the default look; an unknown name changes nothing.
    bool setThemeController(const QString& themeName);
    QString themeController() const;
    int themeIndex() const;
    const ExplorerBarTheme& theme() const;

    // The navigation icon of the given image index; null if there is none.
    static QIcon navigationIcon(int imageIndex);

    QSize sizeHint() const override;

signals:
    void itemClicked(int section, int item);
    void themeChanged(const QString& themeName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Section;

    void applyTheme();
    Section* section(int index) const;

    QList<Section*> m_sections;
    QVBoxLayout* m_sectionsLayout = nullptr;
    ExplorerBarTheme m_theme;
    int m_themeIndex = -1;
};
