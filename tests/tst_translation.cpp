/*
 * Checks that the program's installed Qt translation makes Qt's own dialogs, standard buttons,
 * fallback strings and socket error texts come out in European Portuguese. initTestCase installs
 * the translation from the program folder and routes every dialog run through m_dialogs, a
 * ScriptedDialogs. Its onExec hook lets a test inspect a dialog while it is up. init clears the
 * record of dialogs run before each test. The two helpers read captions as the user sees them,
 * with the '&' mnemonic marks removed, so the expected texts can be written plainly.
 */
#include "QtTranslation.h"
#include "ScriptedDialogs.h"
#include "ViewerDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTranslator>

namespace {

// The captions of a dialog's buttons as the user reads them, without the mnemonic marks.
QStringList buttonTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons()) {
            // A hidden dialog reports every child as hidden, so before the dialog is shown all
            // buttons are counted. Once it is shown, only the buttons actually displayed are
            // counted, and the ones the dialog keeps hidden are left out.
            if (button->isVisible() || !dialog.isVisible()) {
                texts << button->text().remove(QLatin1Char('&'));
            }
        }
    }
    // Sorted so the comparison ignores the order the button box lays its buttons out in. The
    // expected lists in viewerDialogs_data are written in the same alphabetical order, for example
    // "Cancelar", "Imprimir", "Opções >>".
    texts.sort();
    return texts;
}

// Unsorted, with every QLabel in the dialog. Callers only check that some expected captions are
// among them, since a dialog holds more labels than the test names.
QStringList labelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text().remove(QLatin1Char('&'));
    }
    return texts;
}

} // namespace

// Qt's own dialogs as the program shows them, with the program's translation installed as at start.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Whatever the system's language: the program speaks European Portuguese only.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Translation depends on this succeeding once for the whole run, with the program folder
        // given at build time. The English default locale set just above shows that the result
        // does not follow QLocale's default.
        QVERIFY(InstallQtTranslation(QStringLiteral(QUORVANE_PROGRAM_DIR)));
        // Until cleanupTestCase clears it, every dialog run goes through m_dialogs. The member
        // outlives that span because it lives as long as the test object.
        Dialogs::setCurrent(&m_dialogs);
    }

    void cleanupTestCase() { Dialogs::setCurrent(nullptr); }

    // dialogsRun would otherwise keep the entries of earlier rows, and viewerDialogs expects
    // exactly one.
    void init() { m_dialogs.dialogsRun.clear(); }

    // The viewer's file and input dialogs, run through the real screen dialogs; the buttons are read while the
    // dialog is up.
    void viewerDialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("labels"); // some of the labels shown
        QTest::newRow("save") << "save" << QStringList{"Cancelar", "Guardar"}
                              << QStringList{"Procurar em:", "Nome do ficheiro:", "Ficheiros do tipo:"};
        QTest::newRow("open") << "open" << QStringList{"Abrir", "Cancelar"}
                              << QStringList{"Procurar em:", "Nome do ficheiro:", "Ficheiros do tipo:"};
        QTest::newRow("go to page") << "input" << QStringList{"Cancelar", "OK"} << QStringList{"Ir para a página:"};
        QTest::newRow("print") << "print" << QStringList{"Cancelar", "Imprimir", "Opções >>"}
                               << QStringList{"Nome:", "Ficheiro de saída:", "Cópias:"};
    }

    void viewerDialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, labels);
        QStringList shownButtons;
        QStringList shownLabels;
        // The hook shows the dialog first, so buttonTexts keeps only the buttons really on screen.
        // It then copies both lists out, because the dialog is gone once the call returns.
        m_dialogs.onExec = [&](QDialog& shown) {
            shown.show();
            shownButtons = buttonTexts(shown);
            shownLabels = labelTexts(shown);
        };
        ScreenViewerDialogs screen;
        const FileDialogRequest request{QStringLiteral("Exportar"), QStringLiteral("PDF|*.pdf"),
                                        QStringLiteral("mapa.pdf"), QDir::tempPath()};
        if (dialog == QLatin1String("save")) {
            screen.getSaveFileName(nullptr, request);
        } else if (dialog == QLatin1String("open")) {
            screen.getOpenFileName(nullptr, request);
        } else if (dialog == QLatin1String("print")) {
            // The print dialog is built here around a printer and handed over whole, unlike the
            // other three calls, which build their own dialog from arguments.
            QPrinter printer;
            QPrintDialog print(&printer);
            screen.print(print);
        } else {
            // Any other row, meaning "input", runs the text input dialog asking for a page number.
            screen.getText(nullptr, QStringLiteral("Página"), QStringLiteral("Ir para a página:"), QStringLiteral("1"));
        }
        // Exactly one dialog went through the scripted Dialogs, so the captions compared below
        // belong to the dialog under test.
        QCOMPARE(m_dialogs.dialogsRun.size(), 1);
        QCOMPARE(shownButtons, buttons);
        for (const QString& label : labels) {
            // On failure the message lists every label that was seen, joined by " | ", so a wrong
            // or missing translation can be spotted in the output.
            QVERIFY2(shownLabels.contains(label), qPrintable(shownLabels.join(QLatin1String(" | "))));
        }
    }

    // The standard buttons wherever Qt makes them, European Portuguese and not Brazilian.
    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Save") << int(QMessageBox::Save) << "Guardar";
        QTest::newRow("Open") << int(QMessageBox::Open) << "Abrir";
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Cancelar";
        QTest::newRow("Close") << int(QMessageBox::Close) << "Fechar";
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "Sim";
        QTest::newRow("No") << int(QMessageBox::No) << "Não";
        QTest::newRow("Save all") << int(QMessageBox::SaveAll) << "Guardar tudo";
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // The box holds only the one standard button under test. Its caption is read without
        // showing the box, after removing the '&'.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Atenção"), QStringLiteral("?"),
                        QMessageBox::StandardButton(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
    }

    // What the program's translation lacks comes from Qt's Brazilian one where the system has it, else English.
    void fallback()
    {
        const QString source = QStringLiteral("Hu&e:");
        // The program's translation is expected not to cover this colour dialog string, so what
        // comes back shows where missing strings are taken from.
        const QString shown = QCoreApplication::translate("QColorDialog", "Hu&e:");
        QTranslator brazilian;
        // If the system has Qt's Brazilian catalogue, it must be the source of the fallback.
        // Otherwise the English source text, with its '&', must pass through unchanged.
        if (brazilian.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QVERIFY(!brazilian.translate("QColorDialog", "Hu&e:").isEmpty());
            QCOMPARE(shown, brazilian.translate("QColorDialog", "Hu&e:"));
        } else {
            QCOMPARE(shown, source);
        }
        // A string the program's own translation does cover still wins over any fallback.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Guardar"));
    }

    // The update check shows the system's description of a network failure: in European Portuguese too.
    void networkFailure()
    {
        // Listening and then closing again yields a port on which nothing listens, so the
        // connection below is refused rather than left waiting.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!socket.waitForConnected(5000));
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
        // The socket's error string passes through Qt's translation, so this checks the translated
        // wording, not the system's raw text.
        QCOMPARE(socket.errorString(), QStringLiteral("Ligação recusada"));
    }

private:
    // Shared by every test function; Dialogs::current points at it from initTestCase until
    // cleanupTestCase.
    ScriptedDialogs m_dialogs;
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
