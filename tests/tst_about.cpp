/*
 * Checks the version text helpers, the splash window and the about dialog with Qt Test.
 * VersionText is given project versions of two to four parts and must always give four, and
 * VersionLine is matched against a pattern for the running build. The window tests show a real
 * widget, wait until it is exposed or active, then find children by object name. Renaming a child
 * in the forms therefore breaks these tests. The mail test replaces the static URL opener of
 * TdlgAbout, and cleanup resets it after every test.
 */
#include "Version.h"
#include "udlgAbout.h"
#include "udlgSplash.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// Each private slot is one test. A slot ending in _data supplies rows to the slot of the same name
// without the suffix, and Qt Test runs that slot once for each row.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void versionText_data();
    void versionText();
    void versionLineOfThisBuild();

    void splashShowsVersionAndClosesOnTimer();

    void aboutTexts_data();
    void aboutTexts();
    void aboutLayout();
    void notesLoadedOnceAfterTwoShows_data();
    void notesLoadedOnceAfterTwoShows();
    void notesReadOnlyWithoutCaretButCopyable();
    void mailLinkOpensMailto_data();
    void mailLinkOpensMailto();
};

// Qt Test runs this after every test function. It puts back the default opener, so a later test
// never calls a lambda that captured a local list of a test that has already finished.
void TestAbout::cleanup()
{
    TdlgAbout::setUrlOpener({});
}

void TestAbout::versionText_data()
{
    QTest::addColumn<QString>("projectVersion");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four parts") << "3.1.2.161"
                                << "3.1.2.161";
    QTest::newRow("zeros kept") << "4.0.0.0"
                                << "4.0.0.0";
    QTest::newRow("no build") << "1.0.0"
                              << "1.0.0.0";
    QTest::newRow("major.minor") << "2.5"
                                 << "2.5.0.0";
}

void TestAbout::versionText()
{
    QFETCH(QString, projectVersion);
    QFETCH(QString, expected);
    QCOMPARE(VersionText(projectVersion), expected);
}

void TestAbout::versionLineOfThisBuild()
{
    // With no argument, VersionText must give the same result as for the compiled-in version
    // macro, so the two ways of getting the version agree.
    QCOMPARE(VersionText(), VersionText(QStringLiteral(QUORVANE_VERSION)));
    // The line shown to users must be the fixed prefix followed by exactly four dot-separated
    // numbers.
    QVERIFY(QRegularExpression(QStringLiteral("^Quorvane - versão \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                .match(VersionLine())
                .hasMatch());
}

void TestAbout::splashShowsVersionAndClosesOnTimer()
{
    TdlgSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));

    QCOMPARE(splash.objectName(), QStringLiteral("dlgSplash"));
    // The splash is 435 by 370. The picture fills the top 333 pixels, a 2-pixel gap follows, and
    // the 35-high version label starts at y 335, so 335 + 35 = 370.
    QCOMPARE(splash.size(), QSize(435, 370));
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The window must be centred on the available area of the screen it is on.
    QCOMPARE(splash.geometry().center(), splash.screen()->availableGeometry().center());

    auto* picture = splash.findChild<TPicture*>(QStringLiteral("LMDLImage1"));
    QVERIFY(picture);
    QVERIFY(picture->isValid());
    QCOMPARE(picture->geometry(), QRect(0, 0, 435, 333));

    auto* version = splash.findChild<QLabel*>(QStringLiteral("LMDslVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), VersionLine());
    QCOMPARE(version->geometry(), QRect(0, 335, 435, 35));

    auto* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 8000);
    QVERIFY(timer->isActive());
    QVERIFY(splash.isVisible());
    // Calls timeout directly instead of waiting 8000 ms. QTRY_VERIFY then polls until whatever is
    // connected to the timer has hidden the window.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QTRY_VERIFY(!splash.isVisible());
}

void TestAbout::aboutTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Each row names a label and its exact text. The warning text ends in a space, and QCOMPARE
    // checks that space too.
    QTest::newRow("warning") << "JvlblWarning"
                             << "IMPORTANTE ";
    QTest::newRow("mail caption") << "JvlblEmail"
                                  << "Endereço electrónico:";
    QTest::newRow("version") << "LMDslFerias" << VersionLine();
    QTest::newRow("mail address") << "LMDslMail"
                                  << "suporte@quorvane.pt";
}

void TestAbout::aboutTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    TdlgAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* label = about.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // Every checked label must also have an accessible name that a screen reader can read.
    QVERIFY(!label->accessibleName().isEmpty());
}

void TestAbout::aboutLayout()
{
    TdlgAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Two 80-wide side panels at x 0 and x 615 frame a 535-wide middle: 80 + 535 + 80 = 695, the
    // dialog's width. Both panels span its full height of 654.
    QCOMPARE(about.size(), QSize(695, 654));
    QCOMPARE(about.findChild<QWidget*>(QStringLiteral("pnlAllLeft"))->geometry(), QRect(0, 0, 80, 654));
    QCOMPARE(about.findChild<QWidget*>(QStringLiteral("pnlAllRight"))->geometry(), QRect(615, 0, 80, 654));
    auto* picture = about.findChild<TPicture*>(QStringLiteral("imgAboutForm"));
    QVERIFY(picture->isValid());
    QCOMPARE(picture->size(), QSize(535, 333));
    QVERIFY(about.findChild<TPicture*>(QStringLiteral("imgCentral"))->isValid());
    QCOMPARE(about.findChild<QTextEdit*>(QStringLiteral("RichEdit"))->height(), 156);
}

void TestAbout::notesLoadedOnceAfterTwoShows_data()
{
    QTest::addColumn<QString>("words");
    QTest::newRow("no warranty") << "sem qualquer garantia";
    QTest::newRow("risk on the user") << "O utilizador assume todo o risco";
    QTest::newRow("no liability") << "uso indevido";
    QTest::newRow("terms of use") << "privado e não comercial";
    QTest::newRow("orthography") << "Acordo Ortográfico de 1990";
    QTest::newRow("in force since") << "Janeiro de 2009";
}

// Showing, hiding and showing again checks that the notes are not loaded a second time when the
// dialog is shown again. A duplicate load would make the count below 2.
void TestAbout::notesLoadedOnceAfterTwoShows()
{
    QFETCH(QString, words);
    TdlgAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    about.hide();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* notes = about.findChild<QTextEdit*>(QStringLiteral("RichEdit"));
    QVERIFY(notes);
    // Line breaks in the file are only spaces to rich text.
    const QString plain = notes->toPlainText().simplified();
    // Both sides are simplified, so a phrase that is broken across lines in the notes still
    // matches as one run of words.
    QCOMPARE(plain.count(words.simplified()), 1);
}

void TestAbout::notesReadOnlyWithoutCaretButCopyable()
{
    TdlgAbout about;
    about.show();
    // Waits for the window to be active, not only exposed, because focus and key clicks need an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    auto* notes = about.findChild<QTextEdit*>(QStringLiteral("RichEdit"));
    notes->setFocus();
    QTRY_VERIFY(notes->hasFocus());
    QVERIFY(notes->isReadOnly());
    // A cursor width of 0 hides the caret, while the editor can still take focus for keyboard
    // selection.
    QCOMPARE(notes->cursorWidth(), 0);

    const QString before = notes->toPlainText();
    QVERIFY(!before.isEmpty());
    QApplication::clipboard()->clear();
    // Selected with the keyboard alone, then copied.
    QTest::keyClick(notes, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(notes, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), before);

    // Select all, typing, backspace, delete, cut and paste must all leave the text exactly as it
    // was, because the editor is read-only.
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral("xyz"));
    QTest::keyClick(notes, Qt::Key_Backspace);
    QTest::keyClick(notes, Qt::Key_Delete);
    QTest::keyClick(notes, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(notes->toPlainText(), before);
}

void TestAbout::mailLinkOpensMailto_data()
{
    QTest::addColumn<int>("key"); // 0: a mouse click
    QTest::newRow("click") << 0;
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestAbout::mailLinkOpensMailto()
{
    QFETCH(int, key);
    QList<QUrl> opened;
    // Records opened URLs instead of starting a mail client. Every trigger, mouse or key, must
    // record exactly one mailto URL.
    TdlgAbout::setUrlOpener([&opened](const QUrl& url) { opened.append(url); });
    TdlgAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    auto* link = about.findChild<QLabel*>(QStringLiteral("LMDslMail"));
    QVERIFY(link);
    // The pointing-hand cursor marks the label as a link for mouse users.
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    if (key == 0) {
        QTest::mouseClick(link, Qt::LeftButton);
    } else {
        // Reached from the notes with Tab, as a keyboard user would.
        auto* notes = about.findChild<QTextEdit*>(QStringLiteral("RichEdit"));
        notes->setFocus();
        QTRY_VERIFY(notes->hasFocus());
        QTest::keyClick(notes, Qt::Key_Tab);
        QTRY_VERIFY(link->hasFocus());
        QTest::keyClick(link, Qt::Key(key));
    }
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:suporte@quorvane.pt"))});
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
