/*
 * Exercises the program's message box TmgDlg and the tip-of-the-day TJvTipOfDay under Qt Test,
 * checking layout, focus, fonts, answers and options. Message box tests either build a TmgDlg and
 * show it, or drive it from inside its own exec() through execWhile, which queues the actions on a
 * zero-delay timer. Tip tests install a ScriptedDialogs with Dialogs::setCurrent, so
 * TJvTipOfDay::execute hands its dialog to the test's script, which shows, inspects and closes it.
 * cleanup() clears that installed instance after each test and waits until no modal widget
 * remains, so a box left open does not leak into the next test.
 */
#include "Dialogs.h"
#include "TipOfDay.h"
#include "TmgDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

using Button = Dialogs::Button;
using Icon = Dialogs::Icon;

// Registers these enum and flag types with QMetaType so they can be data-table columns in
// QTest::addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(Dialogs::Button)
Q_DECLARE_METATYPE(Dialogs::Icon)
Q_DECLARE_METATYPE(TJvTipOfDay::TipOptions)

namespace {

// Hands each program dialog to the running test instead of showing it to a person.
class ScriptedDialogs : public Dialogs
{
public:
    // Called with every dialog passed to exec(). When it is empty the dialog is left untouched,
    // and exec() returns whatever result the dialog already holds.
    std::function<void(QDialog&)> script;
    // Counts exec() calls, so a test can check that execute ran exactly one dialog.
    int execs = 0;

    // message() and ask() are inert here: message() does nothing, and ask() answers Button::None
    // without building any box.
    void message(const QString&, const QString&, Icon) override { }
    Button ask(const QString&, const QString&, Icon, const QList<Button>&, int, QWidget*) override
    {
        return Button::None;
    }
    // Runs no modal loop of its own. It returns dialog.result(), which is whatever accept(),
    // reject() or done() set while the script ran.
    int exec(QDialog& dialog) override
    {
        ++execs;
        if (script)
            script(dialog);
        return dialog.result();
    }
};

// Waits, up to QTest's default timeout, for the window system to activate the window. Focus
// checks, key clicks and grabs need an active window.
bool showActive(QWidget& window)
{
    window.show();
    return QTest::qWaitForWindowActive(&window);
}

// The box's buttons as a person sees them, from left to right.
QList<QPushButton*> buttonRow(QWidget& box)
{
    // Sorted by x because findChildren returns the children in creation order, which need not
    // match their order on screen.
    QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->geometry().x() < b->geometry().x(); });
    return buttons;
}

// Runs `act` once the box is up inside its own exec(); the box must be closed by then, or the test fails.
int execWhile(QDialog& box, std::function<void()> act)
{
    // The zero-delay timer fires only after box.exec() has entered its event loop. If the action
    // leaves the box visible, the test is failed and done(-1) ends exec(), so the test cannot hang
    // waiting for a person.
    QTimer::singleShot(0, &box, [&box, act] {
        if (QTest::qWaitForWindowActive(&box))
            act();
        if (box.isVisible()) {
            QTest::qFail("the box stayed open", __FILE__, __LINE__);
            box.done(-1);
        }
    });
    // The value returned is exec()'s result. The callers here read the answer from box.pressed()
    // instead.
    return box.exec();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The tip tests install a local ScriptedDialogs that is destroyed when they return, so the
    // pointer is cleared here before the next test.
    void cleanup()
    {
        Dialogs::setCurrent(nullptr);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void boxShowsTheButtonsGivenInOrder_data();
    void boxShowsTheButtonsGivenInOrder();
    void boxDefaultButtonAndFocus_data();
    void boxDefaultButtonAndFocus();
    void boxAnswersTheButtonUsed_data();
    void boxAnswersTheButtonUsed();
    void boxBreaksLinesAtCarriageReturns_data();
    void boxBreaksLinesAtCarriageReturns();
    void boxIconByType_data();
    void boxIconByType();
    void boxTitleFontAndFixedSize();
    void askRunsTheBoxOnScreen();

    void tipOptionsDefaultAndSignal();
    void tipTexts();
    void tipFirstIsTheRandomOne_data();
    void tipFirstIsTheRandomOne();
    void tipFirstCoversAllTipsByDefault();
    void tipNextCyclesAndWrapsRound();
    void tipCheckBoxSetsShowAtStartUp_data();
    void tipCheckBoxSetsShowAtStartUp();
    void tipCheckBoxHidden();
    void tipDialogLooks();
};

// Each row gives the Button order passed to TmgDlg, together with the captions and object names
// expected from left to right. The mixed row shows that the box keeps the caller's order rather
// than a fixed one.
void TestDialogs::boxShowsTheButtonsGivenInOrder_data()
{
    QTest::addColumn<QList<Button>>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("Sim Não") << QList<Button>{Button::Sim, Button::Nao} << QStringList{"Sim", "Não"}
                             << QStringList{"btnSim", "btnNao"};
    QTest::newRow("Não Sim") << QList<Button>{Button::Nao, Button::Sim} << QStringList{"Não", "Sim"}
                             << QStringList{"btnNao", "btnSim"};
    QTest::newRow("Entendido") << QList<Button>{Button::Entendido} << QStringList{"Entendido"}
                               << QStringList{"btnEntendido"};
    QTest::newRow("Sim Não Cancelar") << QList<Button>{Button::Sim, Button::Nao, Button::Cancelar}
                                      << QStringList{"Sim", "Não", "Cancelar"}
                                      << QStringList{"btnSim", "btnNao", "btnCancelar"};
    QTest::newRow("all four, mixed") << QList<Button>{Button::Cancelar, Button::Entendido, Button::Sim, Button::Nao}
                                     << QStringList{"Cancelar", "Entendido", "Sim", "Não"}
                                     << QStringList{"btnCancelar", "btnEntendido", "btnSim", "btnNao"};
}

void TestDialogs::boxShowsTheButtonsGivenInOrder()
{
    QFETCH(QList<Button>, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, names);

    TmgDlg box("Título", "Texto", Icon::Question, buttons, 0);
    QVERIFY(showActive(box));
    const QList<QPushButton*> row = buttonRow(box);
    QStringList shownCaptions, shownNames, accessibleNames;
    for (QPushButton* button : row) {
        QVERIFY(button->isVisible());
        // Every button shares the first button's y, so the box lays them out in a single row.
        QCOMPARE(button->y(), row.first()->y());
        shownCaptions << button->text();
        shownNames << button->objectName();
        accessibleNames << button->accessibleName();
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownNames, names);
    QCOMPARE(accessibleNames, captions);
    // captionOf must give the same caption for each Button that the shown box uses.
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(TmgDlg::captionOf(buttons[i]), captions[i]);
}

// An out-of-range defaultIndex (3 with three buttons, or -1) leaves no default button, and focus
// then goes to the leftmost button. The empty defaultName matches no object name, so every
// isDefault() must then be false.
void TestDialogs::boxDefaultButtonAndFocus_data()
{
    QTest::addColumn<QList<Button>>("buttons");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("focusName");

    const QList<Button> yesNo{Button::Sim, Button::Nao};
    const QList<Button> yesNoCancel{Button::Sim, Button::Nao, Button::Cancelar};
    QTest::newRow("first") << yesNo << 0 << "btnSim"
                           << "btnSim";
    QTest::newRow("second") << yesNo << 1 << "btnNao"
                            << "btnNao";
    QTest::newRow("third of three") << yesNoCancel << 2 << "btnCancelar"
                                    << "btnCancelar";
    QTest::newRow("only") << QList<Button>{Button::Entendido} << 0 << "btnEntendido"
                          << "btnEntendido";
    QTest::newRow("past the end") << yesNoCancel << 3 << ""
                                  << "btnSim";
    QTest::newRow("negative") << QList<Button>{Button::Nao, Button::Sim} << -1 << ""
                              << "btnNao";
}

void TestDialogs::boxDefaultButtonAndFocus()
{
    QFETCH(QList<Button>, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(QString, defaultName);
    QFETCH(QString, focusName);

    TmgDlg box("Título", "Texto", Icon::Question, buttons, defaultIndex);
    QVERIFY(showActive(box));
    // Polls, because focus can arrive after the window has already become active.
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusName);
    // Only the button named by defaultName may report isDefault().
    for (QPushButton* button : buttonRow(box))
        QCOMPARE(button->isDefault(), button->objectName() == defaultName);
}

// Escape and closing the window answer Cancelar when the box has that button, and None otherwise.
// In "Space, no default" index 7 selects nothing, so Space presses the focused first button, Nao.
void TestDialogs::boxAnswersTheButtonUsed_data()
{
    QTest::addColumn<QList<Button>>("buttons");
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("action"); // a button's name to click, or a key, or "close"
    QTest::addColumn<Button>("expected");

    const QList<Button> yesNo{Button::Sim, Button::Nao};
    const QList<Button> yesNoCancel{Button::Sim, Button::Nao, Button::Cancelar};
    QTest::newRow("click Sim") << yesNo << 1 << "btnSim" << Button::Sim;
    QTest::newRow("click Não") << yesNo << 0 << "btnNao" << Button::Nao;
    QTest::newRow("click Entendido") << QList<Button>{Button::Entendido} << 0 << "btnEntendido" << Button::Entendido;
    QTest::newRow("click Cancelar") << yesNoCancel << 0 << "btnCancelar" << Button::Cancelar;
    // Return goes to the focused first button, Sim, but the default button Nao is what answers.
    QTest::newRow("Enter, default Não") << yesNo << 1 << "Enter" << Button::Nao;
    QTest::newRow("Space, no default") << QList<Button>{Button::Nao, Button::Sim} << 7 << "Space" << Button::Nao;
    QTest::newRow("Escape, no Cancelar") << yesNo << 0 << "Escape" << Button::None;
    QTest::newRow("close, no Cancelar") << yesNo << 0 << "close" << Button::None;
    QTest::newRow("Escape, with Cancelar") << yesNoCancel << 0 << "Escape" << Button::Cancelar;
    QTest::newRow("close, with Cancelar") << yesNoCancel << 0 << "close" << Button::Cancelar;
}

void TestDialogs::boxAnswersTheButtonUsed()
{
    QFETCH(QList<Button>, buttons);
    QFETCH(int, defaultIndex);
    QFETCH(QString, action);
    QFETCH(Button, expected);

    TmgDlg box("Título", "Texto", Icon::Question, buttons, defaultIndex);
    // This runs inside exec(). Keys go to the focused widget, so the box's own key handling is
    // exercised. A name that matches no button clicks nothing, and execWhile then fails the test
    // because the box stays open.
    execWhile(box, [&] {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (action == "Enter")
            QTest::keyClick(focused, Qt::Key_Return);
        else if (action == "Space")
            QTest::keyClick(focused, Qt::Key_Space);
        else if (action == "Escape")
            QTest::keyClick(focused, Qt::Key_Escape);
        else if (action == "close")
            box.close();
        else if (auto* button = box.findChild<QPushButton*>(action))
            QTest::mouseClick(button, Qt::LeftButton);
    });
    // execWhile reports a box left open through qFail inside the timer, so that failure is checked
    // here, once exec() has returned.
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!box.isVisible());
    // pressed() holds the answer the box recorded. It is compared instead of exec()'s return
    // value.
    QCOMPARE(box.pressed(), expected);
}

// A bare CR and a CR LF pair each become one LF. "Primeira\r\rTerceira" therefore gives two LFs
// and three lines. Markup is kept literally because the label shows plain text.
void TestDialogs::boxBreaksLinesAtCarriageReturns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "Uma linha só"
                              << "Uma linha só" << 1;
    QTest::newRow("CR") << "Primeira\rSegunda"
                        << "Primeira\nSegunda" << 2;
    QTest::newRow("CR CR") << "Primeira\r\rTerceira"
                           << "Primeira\n\nTerceira" << 3;
    QTest::newRow("LF") << "Primeira\nSegunda\nTerceira"
                        << "Primeira\nSegunda\nTerceira" << 3;
    QTest::newRow("CR LF") << "Primeira\r\nSegunda"
                           << "Primeira\nSegunda" << 2;
    QTest::newRow("markup stays text") << "<b>Atenção</b> & <i>fim</i>"
                                       << "<b>Atenção</b> & <i>fim</i>" << 1;
}

void TestDialogs::boxBreaksLinesAtCarriageReturns()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, lines);

    TmgDlg box("Título", text, Icon::Information, {Button::Entendido}, 0);
    QVERIFY(showActive(box));
    auto* label = box.findChild<QLabel*>("lblText");
    QVERIFY(label);
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->alignment() & Qt::AlignLeft);
    // The label needs the height of its lines, and the box gives it all of it.
    const int lineSpacing = label->fontMetrics().lineSpacing();
    const int needed = label->sizeHint().height();
    // Allows a little slack. With a line spacing of 14 and three lines, any height from 40 up to
    // 55 passes.
    QVERIFY2(needed >= lines * lineSpacing - 2 && needed < (lines + 1) * lineSpacing,
             qPrintable(QString("height %1 for %2 lines of %3").arg(needed).arg(lines).arg(lineSpacing)));
    // The laid-out label is at least its size hint in both directions, so no line is cut off.
    QVERIFY(label->height() >= needed && label->width() >= label->sizeHint().width());
    auto* icon = box.findChild<QLabel*>("lblIcon");
    QVERIFY(icon);
    // The icon lies wholly to the left of the text.
    QVERIFY(icon->geometry().right() < label->geometry().left());
}

// Maps each Icon to the style's standard message-box pixmap. The column holds an int because
// QStyle::StandardPixmap is not declared as a metatype here.
void TestDialogs::boxIconByType_data()
{
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<int>("standard");

    QTest::newRow("Information") << Icon::Information << int(QStyle::SP_MessageBoxInformation);
    QTest::newRow("Warning") << Icon::Warning << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("Question") << Icon::Question << int(QStyle::SP_MessageBoxQuestion);
    QTest::newRow("Error") << Icon::Error << int(QStyle::SP_MessageBoxCritical);
}

void TestDialogs::boxIconByType()
{
    QFETCH(Icon, icon);
    QFETCH(int, standard);

    TmgDlg box("Título", "Texto", icon, {Button::Entendido}, 0);
    // icon() gives back the Icon passed to the constructor.
    QCOMPARE(box.icon(), icon);
    auto* label = box.findChild<QLabel*>("lblIcon");
    QVERIFY(label);
    const QPixmap shown = label->pixmap();
    QVERIFY(!shown.isNull());
    // Renders the expected icon through the box's own style at the shown pixmap's size. Both
    // images are converted to ARGB32, so the comparison is by pixels and not by storage format.
    const QPixmap expected
        = box.style()->standardIcon(QStyle::StandardPixmap(standard), nullptr, &box).pixmap(shown.size());
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             expected.toImage().convertToFormat(QImage::Format_ARGB32));
}

void TestDialogs::boxTitleFontAndFixedSize()
{
    // A box that is fixed at its laid-out size: minimumSize equals maximumSize and the current
    // size equals both.
    TmgDlg box("Férias", "Uma mensagem\rem duas linhas", Icon::Warning, {Button::Sim, Button::Nao}, 0);
    QCOMPARE(box.objectName(), "mgDlg");
    QCOMPARE(box.windowTitle(), "Férias");
    QVERIFY(box.isModal());
    QVERIFY(showActive(box));
    for (QWidget* widget : {static_cast<QWidget*>(box.findChild<QLabel*>("lblText")),
                            static_cast<QWidget*>(box.findChild<QPushButton*>("btnSim"))}) {
        QVERIFY(widget);
        QCOMPARE(widget->font().family(), "Tahoma");
        // pixelSize() is -1 for a font sized in points, so this requires the font to be set in
        // pixels.
        QCOMPARE(widget->font().pixelSize(), 11);
    }
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.size(), box.minimumSize());
    // A fixed size must still leave every button at least its size hint.
    for (QPushButton* button : buttonRow(box))
        QVERIFY(button->width() >= button->sizeHint().width() && button->height() >= button->sizeHint().height());
}

// No Dialogs is installed, so Dialogs::current() must run a real TmgDlg modally. The timer waits
// for the modal box, records its title and clicks Nao. If Nao is missing, done(-1) still ends the
// box so that ask() returns and the compare reports the failure.
void TestDialogs::askRunsTheBoxOnScreen()
{
    QString title;
    QTimer::singleShot(0, [&title] {
        QTRY_VERIFY(qobject_cast<TmgDlg*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<TmgDlg*>(QApplication::activeModalWidget());
        title = box->windowTitle();
        if (auto* button = box->findChild<QPushButton*>("btnNao"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->done(-1);
    });
    const Button answer = Dialogs::current().ask("Eliminar", "Eliminar o funcionário?", Icon::Question,
                                                 {Button::Sim, Button::Nao, Button::Cancelar}, 0);
    QCOMPARE(answer, Button::Nao);
    QCOMPARE(title, "Eliminar");
}

// The defaults are ShowAtStartUp together with ShowWhenFormShown. Setting the same flags again
// emits no optionsChanged, while a different set emits it once.
void TestDialogs::tipOptionsDefaultAndSignal()
{
    TJvTipOfDay tips;
    QCOMPARE(tips.objectName(), "JvTipOfDay");
    QCOMPARE(tips.options(), TJvTipOfDay::ShowAtStartUp | TJvTipOfDay::ShowWhenFormShown);
    QSignalSpy changed(&tips, &TJvTipOfDay::optionsChanged);
    tips.setOptions(TJvTipOfDay::ShowAtStartUp | TJvTipOfDay::ShowWhenFormShown);
    QCOMPARE(changed.count(), 0);
    tips.setOptions(TJvTipOfDay::HideStartUpCheckBox | TJvTipOfDay::UseAppStorage);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tips.options(), TJvTipOfDay::HideStartUpCheckBox | TJvTipOfDay::UseAppStorage);
}

// The exact text and order of the seven tips. The random-start and cycling tests index into this
// list.
void TestDialogs::tipTexts()
{
    const QStringList expected{
        "Pode alterar o ano de marcação de férias na Apresentação.",
        "As cores do painel esquerdo podem ser alteradas.",
        "O número máximo de funcionários que pode registar para uma Unidade Orgânica é de 9.",
        "Quando inserir o tempo de serviço e os dias já gozados, são mostrados os dias de férias a que o funcionário "
        "tem direito e os que pode marcar.",
        "Na aba 'Marcação de férias', escolha o nome do funcionário na caixa pendente e clique, no calendário do lado "
        "esquerdo, nos dias de férias escolhidas.",
        "Se se enganar no dia de férias escolhido pelo funcionário, clique nesse dia na lista do meio e elimine-o.",
        "No 'Mapa geral de férias', escolha as datas de início e de fim do relatório, ou as férias de um funcionário, "
        "e visualize numa nova janela, para poder imprimir.",
    };
    QCOMPARE(TJvTipOfDay::tips(), expected);
}

// drawn is what the random source returns, and shown is the index expected on screen: the draw
// folded into 0..6, so 9 gives 2 and -1 gives 6.
void TestDialogs::tipFirstIsTheRandomOne_data()
{
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("shown");

    QTest::newRow("first") << 0 << 0;
    QTest::newRow("fourth") << 3 << 3;
    QTest::newRow("last") << 6 << 6;
    QTest::newRow("past the end folds back") << 9 << 2;
    QTest::newRow("negative folds back") << -1 << 6;
}

void TestDialogs::tipFirstIsTheRandomOne()
{
    QFETCH(int, drawn);
    QFETCH(int, shown);

    TJvTipOfDay tips;
    QList<int> asked;
    // Records every count the random source is asked for, and always returns the fixed draw.
    tips.setRandomSource([&](int count) {
        asked << count;
        return drawn;
    });
    ScriptedDialogs dialogs;
    QString first;
    // The dialog is never shown here. The script only reads the first tip, and exec() returns the
    // dialog's unset result.
    dialogs.script = [&](QDialog& dialog) {
        if (auto* tip = dialog.findChild<QLabel*>("lblTip"))
            first = tip->text();
    };
    Dialogs::setCurrent(&dialogs);
    tips.execute(nullptr);
    QCOMPARE(dialogs.execs, 1);
    // The source is asked once, with the number of tips (7) as its range.
    QCOMPARE(asked, QList<int>{7});
    QCOMPARE(first, TJvTipOfDay::tips().at(shown));
}

void TestDialogs::tipFirstCoversAllTipsByDefault()
{
    // Uses the default random source to check that every tip can be the first one shown.
    TJvTipOfDay tips;
    ScriptedDialogs dialogs;
    QSet<QString> seen;
    dialogs.script = [&](QDialog& dialog) {
        if (auto* tip = dialog.findChild<QLabel*>("lblTip"))
            seen.insert(tip->text());
    };
    Dialogs::setCurrent(&dialogs);
    // 300 fair draws miss one of seven tips with a chance below 1e-19.
    for (int i = 0; i < 300 && seen.size() < 7; ++i)
        tips.execute(nullptr);
    const QStringList all = TJvTipOfDay::tips();
    // Only the set of tips seen matters, not the order in which they first appeared.
    QCOMPARE(seen, QSet<QString>(all.cbegin(), all.cend()));
}

// With a draw of 4, eight clicks on the next button walk through 5 and 6, wrap round to 0, and end
// on 5. That gives nine texts: the first one plus one per click.
void TestDialogs::tipNextCyclesAndWrapsRound()
{
    TJvTipOfDay tips;
    tips.setRandomSource([](int) { return 4; });
    ScriptedDialogs dialogs;
    QStringList shown;
    dialogs.script = [&](QDialog& dialog) {
        QVERIFY(showActive(dialog));
        auto* tip = dialog.findChild<QLabel*>("lblTip");
        auto* next = dialog.findChild<QPushButton*>("btnNext");
        QVERIFY(tip && next);
        shown << tip->text();
        for (int i = 0; i < 8; ++i) {
            QTest::mouseClick(next, Qt::LeftButton);
            shown << tip->text();
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        // Closing is synchronous: the dialog is hidden as soon as the close button's click
        // returns.
        QVERIFY(!dialog.isVisible());
    };
    Dialogs::setCurrent(&dialogs);
    tips.execute(nullptr);
    const QStringList all = TJvTipOfDay::tips();
    QStringList expected;
    for (int index : {4, 5, 6, 0, 1, 2, 3, 4, 5})
        expected << all.at(index);
    QCOMPARE(shown, expected);
}

// toggle clicks the check box once, and byEscape closes the dialog with Escape instead of the
// close button. Both ways of closing apply the box's state, so "untick, Escape" still clears
// ShowAtStartUp. Only ShowAtStartUp follows the box; the other flags pass through unchanged.
void TestDialogs::tipCheckBoxSetsShowAtStartUp_data()
{
    QTest::addColumn<TJvTipOfDay::TipOptions>("before");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<TJvTipOfDay::TipOptions>("after");

    using O = TJvTipOfDay;
    QTest::newRow("untick, Fechar") << (O::ShowAtStartUp | O::ShowWhenFormShown) << true << false
                                    << O::TipOptions(O::ShowWhenFormShown);
    QTest::newRow("untick, Escape") << (O::ShowAtStartUp | O::UseAppStorage) << true << true
                                    << O::TipOptions(O::UseAppStorage);
    QTest::newRow("tick") << O::TipOptions(O::ShowWhenFormShown) << true << false
                          << (O::ShowAtStartUp | O::ShowWhenFormShown);
    QTest::newRow("left ticked") << O::TipOptions(O::ShowAtStartUp) << false << false
                                 << O::TipOptions(O::ShowAtStartUp);
    QTest::newRow("left unticked") << O::TipOptions() << false << true << O::TipOptions();
}

void TestDialogs::tipCheckBoxSetsShowAtStartUp()
{
    QFETCH(TJvTipOfDay::TipOptions, before);
    QFETCH(bool, toggle);
    QFETCH(bool, byEscape);
    QFETCH(TJvTipOfDay::TipOptions, after);

    TJvTipOfDay tips;
    tips.setOptions(before);
    QSignalSpy changed(&tips, &TJvTipOfDay::optionsChanged);
    ScriptedDialogs dialogs;
    bool ticked = false;
    dialogs.script = [&](QDialog& dialog) {
        QVERIFY(showActive(dialog));
        auto* box = dialog.findChild<QCheckBox*>("cbShowOnStartUp");
        QVERIFY(box && box->isVisible());
        ticked = box->isChecked();
        if (toggle) {
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->isChecked(), !ticked);
        }
        // Nothing changes before the window closes.
        QCOMPARE(tips.options(), before);
        // Escape goes to whichever widget has focus, which is how a person would dismiss the
        // dialog.
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    };
    Dialogs::setCurrent(&dialogs);
    tips.execute(nullptr);
    QVERIFY(!QTest::currentTestFailed());
    // The box opens ticked exactly when ShowAtStartUp was set beforehand.
    QCOMPARE(ticked, before.testFlag(TJvTipOfDay::ShowAtStartUp));
    QCOMPARE(tips.options(), after);
    // optionsChanged fires once, and only when closing really changed the options.
    QCOMPARE(changed.count(), before == after ? 0 : 1);
}

// With HideStartUpCheckBox set, the check box still exists but is hidden. Rejecting the dialog
// leaves the options, ShowAtStartUp included, as they were.
void TestDialogs::tipCheckBoxHidden()
{
    TJvTipOfDay tips;
    const auto options = TJvTipOfDay::ShowAtStartUp | TJvTipOfDay::HideStartUpCheckBox;
    tips.setOptions(options);
    ScriptedDialogs dialogs;
    bool visible = true;
    dialogs.script = [&](QDialog& dialog) {
        QVERIFY(showActive(dialog));
        auto* box = dialog.findChild<QCheckBox*>("cbShowOnStartUp");
        QVERIFY(box);
        visible = box->isVisible();
        dialog.reject();
    };
    Dialogs::setCurrent(&dialogs);
    tips.execute(nullptr);
    QVERIFY(!visible);
    QCOMPARE(tips.options(), options);
}

void TestDialogs::tipDialogLooks()
{
    TJvTipOfDay tips;
    ScriptedDialogs dialogs;
    QVariantMap seen;
    // Everything is gathered into a map inside the script and compared after execute returns, so a
    // failed compare cannot return early and leave the dialog open.
    dialogs.script = [&](QDialog& dialog) {
        QVERIFY(showActive(dialog));
        seen["name"] = dialog.objectName();
        seen["modal"] = dialog.isModal();
        seen["title"] = dialog.windowTitle();
        auto* header = dialog.findChild<QLabel*>("lblHeader");
        auto* tip = dialog.findChild<QLabel*>("lblTip");
        auto* next = dialog.findChild<QPushButton*>("btnNext");
        auto* close = dialog.findChild<QPushButton*>("btnClose");
        auto* box = dialog.findChild<QCheckBox*>("cbShowOnStartUp");
        QVERIFY(header && tip && next && close && box);
        seen["header"] = header->text();
        seen["bold"] = header->font().bold();
        // fontInfo() gives the resolved pixel size, so the comparison holds even for fonts sized
        // in points.
        seen["larger"] = header->fontInfo().pixelSize() > tip->fontInfo().pixelSize();
        seen["wrap"] = tip->wordWrap();
        seen["buttons"] = QStringList{next->text(), close->text(), box->text()};
        seen["accessible"] = QStringList{next->accessibleName(), close->accessibleName(), box->accessibleName()};
        // The empty corner under the tip shows the cream panel.
        const QImage picture = dialog.grab().toImage();
        // A point 3 pixels in from the tip label's bottom-right corner, mapped to dialog
        // coordinates. It is scaled by devicePixelRatio because the grabbed image is measured in
        // device pixels.
        const QPoint corner = tip->mapTo(&dialog, QPoint(tip->width() - 3, tip->height() - 3));
        seen["background"] = QColor(picture.pixel(corner * picture.devicePixelRatio()));
        seen["fixed"] = dialog.minimumSize() == dialog.maximumSize();
        dialog.accept();
    };
    Dialogs::setCurrent(&dialogs);
    tips.execute(nullptr);

    QCOMPARE(seen["name"].toString(), "JvTipOfDayDialog");
    QVERIFY(seen["modal"].toBool());
    QCOMPARE(seen["title"].toString(), "Dicas & Truques");
    QCOMPARE(seen["header"].toString(), "Sabia que...");
    QVERIFY(seen["bold"].toBool());
    QVERIFY(seen["larger"].toBool());
    QVERIFY(seen["wrap"].toBool());
    QCOMPARE(seen["buttons"].toStringList(), (QStringList{"&Dica Seguinte", "&Fechar", "&Mostrar Dicas no arranque"}));
    QCOMPARE(seen["accessible"].toStringList(), (QStringList{"Dica Seguinte", "Fechar", "Mostrar Dicas no arranque"}));
    QCOMPARE(seen["background"].value<QColor>(), QColor(255, 251, 240));
    QVERIFY(seen["fixed"].toBool());
}

// QTEST_MAIN creates a QApplication, which these tests need because they show widgets.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
