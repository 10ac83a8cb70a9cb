/*
 * Checks the TLMDExplorerBar widget from the outside. Each test builds its own bar and fills it
 * with the same two sections through fill. It then finds item buttons and section headers by
 * object name and drives them with QTest mouse and key events. Clicks are observed through a
 * QSignalSpy on itemClicked, whose two arguments are the section and item indexes, and theme
 * switches through themeChanged. Theme data comes from the static themes list and defaultTheme,
 * and pictures from the static navigationIcon, so the themes and icons tests need no widget.
 */
#include "ExplorerBar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

// Registers Qt::Key as a metatype so keyboard_data can hold it in a data column and QFETCH can
// read it back.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

// Sections and items as the main window lays them out.
void fill(TLMDExplorerBar& bar)
{
    // addSection returns the new section's index, which addItem needs; here the sections get 0 and
    // 1 with three and two items, the layout every test below counts on.
    const int staff = bar.addSection(QStringLiteral("secFuncionarios"), QStringLiteral("Funcionários"));
    // Icon indexes 0 to 4 are used once each; the icons test shows each of these gives a non-null
    // icon.
    bar.addItem(staff, QStringLiteral("Registo"), TLMDExplorerBar::navigationIcon(0));
    bar.addItem(staff, QStringLiteral("Marcação"), TLMDExplorerBar::navigationIcon(1));
    bar.addItem(staff, QStringLiteral("Mapa geral"), TLMDExplorerBar::navigationIcon(2));
    const int program = bar.addSection(QStringLiteral("secPrograma"), QStringLiteral("Programa"));
    bar.addItem(program, QStringLiteral("Início do programa"), TLMDExplorerBar::navigationIcon(3));
    bar.addItem(program, QStringLiteral("Fechar o programa"), TLMDExplorerBar::navigationIcon(4));
}

// Finds an item button by the object name the bar gives it, item_<section>_<item>, for example
// item_1_0 for the first item of the second section; gives null when there is no such child.
QAbstractButton* itemOf(const QWidget& bar, int section, int item)
{
    return bar.findChild<QAbstractButton*>(QStringLiteral("item_%1_%2").arg(section).arg(item));
}

// Compares colours channel by channel with a tolerance of 8 and ignores alpha, so a rendered (106,
// 94, 100) still matches a theme colour of (100, 100, 100).
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

} // namespace

class TestExplorerBar : public QObject
{
    Q_OBJECT

private slots:
    // The rows pick the first item, the last item of the first section and an item of the second
    // section, so indexing is checked across a section boundary.
    void sectionsAndItems_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << 0 << 0 << QStringLiteral("Registo");
        QTest::newRow("last of first") << 0 << 2 << QStringLiteral("Mapa geral");
        QTest::newRow("second section") << 1 << 1 << QStringLiteral("Fechar o programa");
    }
    void sectionsAndItems()
    {
        QFETCH(int, section);
        QFETCH(int, item);
        QFETCH(QString, caption);
        TLMDExplorerBar bar;
        fill(bar);
        // These counts hold for every row; the row only changes which button is looked at.
        QCOMPARE(bar.sectionCount(), 2);
        QCOMPARE(bar.itemCount(0), 3);
        QCOMPARE(bar.itemCount(1), 2);

        // Headers are QLabels named header_<section>; their text and accessible name are the
        // caption, while sectionName returns the identifier passed first to addSection.
        auto* header = bar.findChild<QLabel*>(QStringLiteral("header_1"));
        QVERIFY(header);
        QCOMPARE(header->text(), QStringLiteral("Programa"));
        QCOMPARE(header->accessibleName(), QStringLiteral("Programa"));
        QCOMPARE(bar.sectionName(1), QStringLiteral("secPrograma"));

        QAbstractButton* button = itemOf(bar, section, item);
        QVERIFY(button);
        // The button found by object name must be the very object item() returns, so both ways of
        // reaching an item agree.
        QCOMPARE(button, bar.item(section, item));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleName(), caption);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!button->icon().isNull());
    }

    void clickEmitsIndexes_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("item");
        QTest::newRow("0,0") << 0 << 0;
        QTest::newRow("0,2") << 0 << 2;
        QTest::newRow("1,1") << 1 << 1;
    }
    void clickEmitsIndexes()
    {
        QFETCH(int, section);
        QFETCH(int, item);
        TLMDExplorerBar bar;
        fill(bar);
        // The bar is shown so the button is visible and the mouse click reaches it.
        bar.show();
        QSignalSpy clicked(&bar, &TLMDExplorerBar::itemClicked);
        QTest::mouseClick(itemOf(bar, section, item), Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // One emission whose two int arguments are the section and item, compared as a
        // QVariantList.
        QCOMPARE(clicked.at(0), (QVariantList{section, item}));
    }

    void switchedOffHandler()
    {
        TLMDExplorerBar bar;
        fill(bar);
        bar.show();
        QSignalSpy clicked(&bar, &TLMDExplorerBar::itemClicked);
        QAbstractButton* button = itemOf(bar, 0, 1);

        // Switching off the handler is separate from disabling: the click still reaches the button
        // but itemClicked is not emitted.
        bar.setItemHandlerEnabled(0, 1, false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 0);
        QVERIFY(button->isEnabled()); // only the handler is off, the item looks as before
        QVERIFY(!bar.isItemHandlerEnabled(0, 1));
        QVERIFY(bar.isItemHandlerEnabled(0, 0));

        // This click on 0,0 is the first emission; after the handler is back on, the click on 0,1
        // is the second, so the spy holds two in this order.
        QTest::mouseClick(itemOf(bar, 0, 0), Qt::LeftButton); // the others still answer
        bar.setItemHandlerEnabled(0, 1, true);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.at(0), (QVariantList{0, 0}));
        QCOMPARE(clicked.at(1), (QVariantList{0, 1}));
    }

    void disabledItemIgnoresClicks()
    {
        TLMDExplorerBar bar;
        fill(bar);
        bar.show();
        QSignalSpy clicked(&bar, &TLMDExplorerBar::itemClicked);
        // Unlike setItemHandlerEnabled, setItemEnabled disables the item itself, so the click is
        // ignored; enabling it again brings the signal back.
        bar.setItemEnabled(1, 0, false);
        QTest::mouseClick(itemOf(bar, 1, 0), Qt::LeftButton);
        QCOMPARE(clicked.size(), 0);
        bar.setItemEnabled(1, 0, true);
        QTest::mouseClick(itemOf(bar, 1, 0), Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
    }

    void keyboard_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("item");
        // tabs counts Tab presses from the line edit before the bar: one reaches 0,0, two reach
        // 0,1, four reach 1,0 after passing 0,2, so section headers take no place in the tab
        // order.
        QTest::newRow("space on first") << 1 << Qt::Key_Space << 0 << 0;
        QTest::newRow("return on second") << 2 << Qt::Key_Return << 0 << 1;
        QTest::newRow("enter across sections") << 4 << Qt::Key_Enter << 1 << 0;
    }
    void keyboard()
    {
        QFETCH(int, tabs);
        QFETCH(Qt::Key, key);
        QFETCH(int, section);
        QFETCH(int, item);
        // The bar sits after a QLineEdit in a real window so focus starts outside the bar and Tab
        // has a chain to follow.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* bar = new TLMDExplorerBar(&window);
        layout->addWidget(before);
        layout->addWidget(bar);
        fill(*bar);
        window.show();
        window.activateWindow();
        // Key focus needs an active window; without waiting for it the Tab presses could land
        // nowhere.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        for (int tab = 0; tab < tabs; ++tab) {
            // Each press goes to whatever holds focus at that moment, so focus moves one step per
            // press.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), itemOf(*bar, section, item));
        // The spy starts only now, so nothing emitted while tabbing is counted.
        QSignalSpy clicked(bar, &TLMDExplorerBar::itemClicked);
        QTest::keyClick(QApplication::focusWidget(), key);
        // QTRY_COMPARE waits, since the emission may come after keyClick returns.
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0), (QVariantList{section, item}));
    }

    void themes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("itemText");
        QTest::addColumn<QColor>("itemHighlight");
        QTest::addColumn<QColor>("itemDisabled");
        QTest::addColumn<QColor>("headerText");
        // The blue row shares the default theme's item text colour, and the yellow and blue rows
        // keep its highlight and disabled colours, so those are taken from defaultTheme.
        const QColor blue = TLMDExplorerBar::defaultTheme().itemText;
        const QColor defaultHighlight = TLMDExplorerBar::defaultTheme().itemHighlight;
        const QColor defaultDisabled = TLMDExplorerBar::defaultTheme().itemDisabled;
        QTest::newRow("yellow") << 0 << "LMDEBCYellow" << QColor(Qt::black) << defaultHighlight << defaultDisabled
                                << QColor(Qt::black);
        QTest::newRow("blue") << 1 << "LMDEBCBlue" << blue << defaultHighlight << defaultDisabled
                              << QColor(82, 82, 198);
        QTest::newRow("red") << 2 << "LMDEBCRed" << QColor(255, 0, 0) << QColor(187, 102, 187) << QColor(222, 180, 222)
                             << QColor(255, 0, 0);
        QTest::newRow("black") << 3 << "LMDEBCBlack" << QColor(Qt::black) << QColor(97, 97, 97) << QColor(197, 197, 197)
                               << QColor(Qt::black);
        QTest::newRow("purple") << 4 << "LMDEBCPurpura" << QColor(128, 0, 128) << QColor(255, 245, 55)
                                << QColor(255, 251, 164) << QColor(128, 0, 128);
        QTest::newRow("green") << 5 << "LMDEBCGreen" << QColor(0, 128, 0) << QColor(47, 215, 97)
                               << QColor(147, 234, 173) << QColor(0, 128, 0);
    }
    void themes()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QColor, itemText);
        QFETCH(QColor, itemHighlight);
        QFETCH(QColor, itemDisabled);
        QFETCH(QColor, headerText);
        // The row index is a position in the themes list, so the list order is checked too, and
        // the list must hold exactly six.
        const QList<ExplorerBarTheme> all = TLMDExplorerBar::themes();
        QCOMPARE(all.size(), 6);
        const ExplorerBarTheme& theme = all.at(index);
        QCOMPARE(theme.name, name);
        QCOMPARE(theme.itemText, itemText);
        QCOMPARE(theme.itemHighlight, itemHighlight);
        QCOMPARE(theme.itemDisabled, itemDisabled);
        QCOMPARE(theme.headerText, headerText);
        // These checks hold for every theme: highlight equals base, the header font is 13-pixel
        // Arial and the spacings are the same.
        QCOMPARE(theme.highlight, theme.base);
        QCOMPARE(theme.headerFont.family(), QStringLiteral("Arial"));
        QCOMPARE(theme.headerFont.pixelSize(), 13);
        QCOMPARE(theme.itemVerticalSpacing, 16);
        QCOMPARE(theme.itemHorizontalSpacing, 4);
        QCOMPARE(theme.sectionSpacing, 18);
    }

    void setThemeController_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("yellow") << "LMDEBCYellow" << 0;
        QTest::newRow("black") << "LMDEBCBlack" << 3;
        QTest::newRow("green") << "LMDEBCGreen" << 5;
    }
    void setThemeController()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        TLMDExplorerBar bar;
        fill(bar);
        // Taller than the two sections need, so the bottom of the grab shows the panel below them
        // rather than an item.
        bar.resize(200, 400);
        bar.show();
        // A new bar starts on the blue theme at index 1.
        QCOMPARE(bar.themeIndex(), 1);
        QCOMPARE(bar.themeController(), QStringLiteral("LMDEBCBlue"));
        QSignalSpy changed(&bar, &TLMDExplorerBar::themeChanged);

        QVERIFY(bar.setThemeController(name));
        QCOMPARE(bar.themeIndex(), index);
        QCOMPARE(bar.themeController(), name);
        QCOMPARE(changed.size(), 1);
        // themeChanged carries the new theme name as its only argument.
        QCOMPARE(changed.at(0).at(0).toString(), name);
        const ExplorerBarTheme theme = TLMDExplorerBar::themes().at(index);
        // The panel at the bottom of the bar is painted in the base colour, the headers in the header text colour.
        const QImage picture = bar.grab().toImage();
        // Pixel (2, height - 2) lies near the bottom-left corner; near allows small rendering
        // differences.
        QVERIFY(near(picture.pixelColor(2, picture.height() - 2), theme.base));
        QCOMPARE(bar.sectionHeader(0)->palette().color(QPalette::WindowText), theme.headerText);

        // An unknown name is refused: false comes back, the index stays and no second signal is
        // emitted.
        QVERIFY(!bar.setThemeController(QStringLiteral("LMDEBCOrange")));
        QCOMPARE(bar.themeIndex(), index);
        QCOMPARE(changed.size(), 1);
    }

    void noThemeController()
    {
        TLMDExplorerBar bar;
        QSignalSpy changed(&bar, &TLMDExplorerBar::themeChanged);
        // An empty name is accepted and means no theme: index -1 and an empty name back, still
        // with one themeChanged; a named theme can be chosen again afterwards.
        QVERIFY(bar.setThemeController(QString()));
        QCOMPARE(bar.themeIndex(), -1);
        QCOMPARE(bar.themeController(), QString());
        QCOMPARE(changed.size(), 1);
        QVERIFY(bar.setThemeController(QStringLiteral("LMDEBCRed")));
        QCOMPARE(bar.themeIndex(), 2);
    }

    void minimumWidth()
    {
        QSplitter splitter;
        auto* bar = new TLMDExplorerBar;
        fill(*bar);
        splitter.addWidget(bar);
        splitter.addWidget(new QWidget);
        splitter.setHandleWidth(3);
        splitter.resize(700, 400);
        splitter.show();
        // Once filled, the bar's own minimum width is 158.
        QCOMPARE(bar->minimumWidth(), 158);
        // 40 + 657 + the 3-pixel handle make the splitter's 700; 40 is below the bar's minimum, so
        // the bar gets 158, while 300 is above it and is granted as asked.
        splitter.setSizes({40, 657});
        QTRY_COMPARE(bar->width(), 158);
        splitter.setSizes({300, 397});
        QTRY_COMPARE(bar->width(), 300);
    }

    void icons_data()
    {
        QTest::addColumn<int>("imageIndex");
        // Index 5 is left out of the rows; each row checks instead that it gives a null icon.
        for (int index : {0, 1, 2, 3, 4, 7, 8}) {
            QTest::addRow("nav-%d", index) << index;
        }
    }
    void icons()
    {
        QFETCH(int, imageIndex);
        // Rendered at 20 by 20, so (10, 10) is the centre.
        const QImage image = TLMDExplorerBar::navigationIcon(imageIndex).pixmap(20, 20).toImage();
        QVERIFY(!image.isNull());
        // Something is drawn: the centre of every icon is covered.
        QVERIFY(image.pixelColor(10, 10).alpha() > 0);
        QVERIFY(TLMDExplorerBar::navigationIcon(5).isNull());
    }
};

QTEST_MAIN(TestExplorerBar)
#include "tst_explorerbar.moc"
