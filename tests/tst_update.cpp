/*
 * Tests the web update from end to end. It covers parsing and signature checks of the control
 * file, TWebUpdate's check at start (DoUpdate), the wizard's pages, downloads with their
 * deadlines, the all-or-nothing replacement of files, the separate updater process, the
 * publisher's signing tool and the program's real start-up. init gives each test fresh temporary
 * folders, a LoopbackHttpServer and ScriptedDialogs that record every question. publish() writes
 * and signs a control file and serves it with the files it lists, and component() builds a
 * TWebUpdate pointed at that server with the test's public key. Results are read back from the
 * program folder, its WUPDATE.LOG and the recorded dialogs.
 */
#include "ControlFile.h"
#include "ControlSignature.h"
#include "Dialogs.h"
#include "FileReplace.h"
#include "LoopbackHttpServer.h"
#include "Program.h"
#include "ScriptedDialogs.h"
#include "TestFolder.h"
#include "UpdateSigning.h"
#include "UpdateTargetNames.h"
#include "WebUpdate.h"
#include "WebUpdateWizard.h"
#include "udlgMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cerrno>
#include <limits>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

namespace {

// The two server paths every check requests: the control file, and its detached signature beside
// it under the same name plus ".sig".
const QString ControlPath = QStringLiteral("/wuQuorvane/Quorvane.INF");
const QString SignaturePath = QStringLiteral("/wuQuorvane/Quorvane.INF.sig");
// Message shown when the control file's signature fails. serverBehaviours appends the pointer to
// the log file before comparing.
const QString Unverified
    = QStringLiteral("A actualização oferecida pelo servidor não pôde ser verificada e não foi usada.");
// The download failure message. Failure texts begin with it, followed by '\r' and the reason, as
// startDownloadFails and serverBehaviours compare.
const QString DownloadFailed = QStringLiteral("Falha no download da atualização");
// These two questions are compared verbatim and, unlike the other texts, are in English.
const QString AskDownload = QStringLiteral("Download update files ?");
const QString AskShutdown = QStringLiteral("Shutdown application to update executable files ?");

// Lowercase hex, the form publish() lists. controlFileFields writes it in uppercase to show that
// case does not matter when parsing.
QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>" rather than as empty, so an absent file
    // never equals expected content and is told apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folders first, so nested targets such as "dados/x.txt" or "wupdate.tmp/0"
    // can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failing QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test goes on to its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A cabinet archive with the given entries, made with libgcab.
QByteArray makeCabinet(const QList<QPair<QString, QByteArray>>& entries)
{
    GCabCabinet* cabinet = gcab_cabinet_new();
    // Every entry goes into one folder with MSZIP compression; names are passed as UTF-8 exactly
    // as given, backslashes included.
    GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    for (const auto& [name, content] : entries) {
        GBytes* bytes = g_bytes_new(content.constData(), content.size());
        GCabFile* file = gcab_file_new_with_bytes(name.toUtf8().constData(), bytes);
        gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
        // The local references are dropped right after each file is added to the folder.
        g_object_unref(file);
        g_bytes_unref(bytes);
    }
    gcab_cabinet_add_folder(cabinet, folder, nullptr);
    GOutputStream* out = g_memory_output_stream_new_resizable();
    QByteArray result;
    // Stays empty if writing the cabinet or closing the memory stream fails, so a broken archive
    // shows up as an empty download.
    if (gcab_cabinet_write_simple(cabinet, out, nullptr, nullptr, nullptr, nullptr)
        && g_output_stream_close(out, nullptr, nullptr)) {
        auto* memory = G_MEMORY_OUTPUT_STREAM(out);
        result = QByteArray(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                            qsizetype(g_memory_output_stream_get_data_size(memory)));
    }
    g_object_unref(out);
    g_object_unref(folder);
    g_object_unref(cabinet);
    return result;
}

// A port on this machine where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope on
    // return, leaving nothing listening there.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A file that the test server publishes and the control file lists.
struct Published
{
    // program marks the running program's own file, which goes to the updater instead of being
    // replaced in place. mandatory starts true, so a file can be deselected in the wizard only
    // when a test clears it.
    Published(const QString& source, const QString& target, const QByteArray& content, bool program = false)
        : source(source)
        , target(target)
        , content(content)
        , program(program)
    {
    }

    QString source;
    QString target;
    QByteArray content;
    bool program = false;
    bool mandatory = true;
    QString description;
    // When set, this digest is listed instead of the content's, so the download arrives intact but
    // fails its check.
    QByteArray listedSha256; // empty: the content's
    // Number of bytes after which the server breaks the download off; -1 sends it whole. For
    // example, 1000 of 5000 in wizardDownloadEnds.
    qsizetype cutAfter = -1;
    // The server keeps this answer back until release(), letting a test look at the program while
    // it waits.
    bool held = false;
    // Delay between bytes; startDownloadFails uses 400 ms for six bytes, about 2.4 s in all.
    int trickleMs = 0;
    // Bytes actually sent, while size and digest are still listed from content. For example,
    // content "b n" listed as 3 bytes, served "b novo", gives "larger than 3 bytes".
    QByteArray served; // empty: the content
};

// Records whether the main window was on screen when each message was shown.
class WatchingDialogs : public ScriptedDialogs
{
public:
    // For each message, records whether a visible TdlgMain was among the top-level widgets, then
    // hands over to ScriptedDialogs so the scripted answers and the asked list still work.
    void message(const QString& caption, const QString& text, Icon icon) override
    {
        bool windowShown = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            windowShown = windowShown || (qobject_cast<TdlgMain*>(widget) && widget->isVisible());
        }
        mainWindowShown << windowShown;
        ScriptedDialogs::message(caption, text, icon);
    }
    // One entry per message, in the order shown.
    QList<bool> mainWindowShown;
};

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Locale and application name are set once for every test. The ControlFile tests still
        // pass their date and time formats explicitly.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
        // Kept so cleanup can leave the folder that DoUpdate makes current.
        m_startFolder = QDir::currentPath();
        // Throw-away keys: the publisher's, and someone else's.
        QVERIFY(GenerateUpdateKeyPair(m_privateKey, m_publicKey));
        QByteArray otherPublic;
        QVERIFY(GenerateUpdateKeyPair(m_otherPrivateKey, otherPublic));
    }

    void init()
    {
        // Fresh folders for each test: m_folder holds the program folder "programa", and m_temp
        // becomes the component's UpdaterFolder.
        m_folder = std::make_unique<QTemporaryDir>();
        m_temp = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<LoopbackHttpServer>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        Dialogs::setCurrent(m_dialogs.get());
        // Every test starts with a program file holding "old program". That is 11 bytes, the size
        // the size-based row of startNoNewerVersion lists as not newer.
        writeFile(file(QStringLiteral("quorvane")), "old program");
    }

    void cleanup()
    {
        // Cleared before the next init replaces m_dialogs, so Dialogs::current never points at a
        // deleted object.
        Dialogs::setCurrent(nullptr);
        // Restores the working folder that DoUpdate changed, before the next init removes the
        // temporary folders.
        QDir::setCurrent(m_startFolder);
        // Stops this test's server, including any request still held, before the next test makes
        // its own.
        m_server.reset();
    }

    void controlFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // empty: the file is accepted
        // A complete [files] list with one file, except for its target, so each row can add only a
        // target line and test one target rule alone.
        const QByteArray file1 = "[files]\ncount=1\n[file1]\nsource=a.txt\nsize=1\nsha256=" + sha256("a") + "\n";
        // Exactly one kind of version must be given. A date with an optional time, a dotted
        // version, and a size are each accepted alone.
        QTest::newRow("date") << QByteArray("[version]\ndate=20/03/2025\ntime=14:30\n") << QString();
        // Section and key names are read regardless of case, blanks around '=' are dropped, and
        // ';' lines are comments.
        QTest::newRow("version") << QByteArray("[Version]\nVersion = 1.1.0\n; comment\n") << QString();
        QTest::newRow("size") << QByteArray("[version]\nsize=120\n") << QString();
        QTest::newRow("no version") << QByteArray("[files]\ncount=0\n") << QStringLiteral("no [version]");
        QTest::newRow("two kinds") << QByteArray("[version]\ndate=20/03/2025\nversion=1.1\n")
                                   << QStringLiteral("exactly one");
        QTest::newRow("other date format")
            << QByteArray("[version]\ndate=2025-03-20\n") << QStringLiteral("does not read as dd/MM/yyyy");
        QTest::newRow("text version") << QByteArray("[version]\nversion=nova\n") << QStringLiteral("dotted");
        QTest::newRow("missing file section")
            << QByteArray("[version]\nversion=2\n[files]\ncount=1\n") << QStringLiteral("no [file1]");
        QTest::newRow("no digest") << QByteArray(
            "[version]\nversion=2\n[files]\ncount=1\n[file1]\nsource=a\ntarget=a\nsize=1\n")
                                   << QStringLiteral("no valid sha256");
        QTest::newRow("target with ..") << "[version]\nversion=2\n" + file1 + "target=../fora.txt\n"
                                        << QStringLiteral("\"../fora.txt\" is refused");
        QTest::newRow("target with backslash ..")
            << "[version]\nversion=2\n" + file1 + "target=dados\\..\\..\\fora.txt\n"
            << QStringLiteral("is refused");
        QTest::newRow("absolute target") << "[version]\nversion=2\n" + file1 + "target=/etc/passwd\n"
                                         << QStringLiteral("is refused");
        QTest::newRow("drive letter") << "[version]\nversion=2\n" + file1 + "target=C:\\fora.txt\n"
                                      << QStringLiteral("is refused");
        // The data file is refused whatever the case of its name, like the working-folder and
        // settings targets that follow.
        QTest::newRow("data file") << "[version]\nversion=2\n" + file1 + "target=QVO.DLL\n"
                                   << QStringLiteral("is refused");
        QTest::newRow("working folder") << "[version]\nversion=2\n" + file1 + "target=@/qvo.mdb\n"
                                        << QStringLiteral("is refused");
        QTest::newRow("settings file") << "[version]\nversion=2\n" + file1 + "target=./Quorvane.ini\n"
                                       << QStringLiteral("is refused");
        // A line with no '=' is refused, and the reason names its line, here the second.
        QTest::newRow("not key=value") << QByteArray("[version]\nversion 2\n") << QStringLiteral("line 2");
        QTest::newRow("no size") << "[version]\nversion=2\n[files]\ncount=1\n[file1]\nsource=a\ntarget=a\nsha256="
                + sha256("a")
                + "\n" << QStringLiteral("[file1] has no size");
        // A second [file1] or [version] is ignored, not merged. Were it read, its "../fora.txt"
        // target and its second kind of version would both make the parse fail.
        QTest::newRow("a repeated section adds nothing")
            << "[version]\nversion=2\n" + file1 + "target=a.txt\n[file1]\ntarget=../fora.txt\n[version]\nsize=3\n"
            << QString();
        QTest::newRow("100 files") << manyFiles(100) << QString();
        QTest::newRow("101 files") << manyFiles(101) << QStringLiteral("lists 101 files, more than 100");
        QByteArray large = "[version]\nversion=2\n[whatsnew]\n";
        // Pads the text to exactly ControlFile::MaxBytes, so the next row, one byte longer,
        // crosses the limit.
        large += QByteArray(ControlFile::MaxBytes - large.size(), 'x');
        QTest::newRow("1 MiB") << large << QString();
        QTest::newRow("above 1 MiB") << large + "x" << QStringLiteral("larger than 1048576 bytes");
    }

    // The program's side of the shared table of target names: the parser gives the canonical name or refuses.
    void targetNameInControlFile_data() { AddUpdateTargetNameRows(); }

    void targetNameInControlFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, canonical);
        const QByteArray text = "[version]\nversion=2\n[files]\ncount=1\n[file1]\nsource=a.txt\nsize=1\nsha256="
            + sha256("a") + "\ntarget=" + name.toUtf8() + "\n";
        QCOMPARE(CanonicalTargetName(name), canonical); // also the rule for cabinet entries
        // An INI value loses the blanks around it and ends at a line break: such names never reach the rule there.
        if (name.trimmed() != name || name.contains(QLatin1Char('\n'))) {
            return;
        }
        ControlFile control;
        QString why;
        const bool parsed
            = ControlFile::parse(text, QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm"), control, &why);
        // The parser accepts the file exactly when the table gives the name a canonical form, and
        // then stores that form.
        QCOMPARE(parsed, !canonical.isNull());
        if (parsed) {
            QCOMPARE(control.files.value(0).target, canonical);
        } else {
            // A refusal must give the target as its reason, not some other fault of the text.
            QVERIFY2(why.contains(QLatin1String("target")), qPrintable(why));
        }
    }

    // Every section lists the same one-byte file with the same digest, so only the number of files
    // can decide the result.
    static QByteArray manyFiles(int count)
    {
        QByteArray text = "[version]\nversion=2\n[files]\ncount=" + QByteArray::number(count) + "\n";
        for (int i = 1; i <= count; ++i) {
            text += "[file" + QByteArray::number(i) + "]\nsource=f" + QByteArray::number(i) + "\ntarget=f"
                + QByteArray::number(i) + "\nsize=1\nsha256=" + sha256("a") + "\n";
        }
        return text;
    }

    void controlFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        ControlFile control;
        QString why;
        QCOMPARE(ControlFile::parse(text, QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm"), control, &why),
                 error.isEmpty());
        // An empty expected error is contained in any string, so for accepted rows this passes
        // whatever reason is left.
        QVERIFY2(why.contains(error), qPrintable(why));
    }

    void controlFileFields()
    {
        // The text starts with a UTF-8 byte order mark and uses CRLF line ends. [whatsnew] keeps
        // its inner lines verbatim, blanks and a bracketed line included, but loses the blank
        // lines at its ends. The digest is uppercase, target "." means the folder itself, and
        // "program=sim" counts as true.
        const QByteArray text = "\xEF\xBB\xBF[version]\r\ndate=20/03/2025\r\ntime=14:30\r\n"
                                "description=Correcções, melhorias\r\n[whatsnew]\r\n\r\nPrimeira linha\r\n"
                                "  [não é secção] segunda\r\n\r\n[files]\r\ncount=1\r\n[file1]\r\n"
                                "source=extras.cab\r\ntarget=.\r\nsize=10\r\nsha256="
            + sha256("x").toUpper() + "\r\nmandatory=1\r\nprogram=sim\r\n";
        ControlFile control;
        QVERIFY(ControlFile::parse(text, QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm"), control, nullptr));
        QCOMPARE(control.kind, ControlFile::Kind::Date);
        QCOMPARE(control.date, QDate(2025, 3, 20));
        QCOMPARE(control.time, QTime(14, 30));
        QCOMPARE(control.description, QStringLiteral("Correcções, melhorias"));
        QCOMPARE(control.whatsNew, QStringLiteral("Primeira linha\n  [não é secção] segunda"));
        QCOMPARE(control.files.size(), 1);
        const UpdateFile& file = control.files.first();
        QCOMPARE(file.source, QStringLiteral("extras.cab"));
        // Target "." comes back as an empty name, the program folder itself, which is where a
        // cabinet is unpacked.
        QCOMPARE(file.target, QString(""));
        QCOMPARE(file.size, qint64(10));
        QCOMPARE(file.sha256, sha256("x"));
        QVERIFY(file.mandatory);
        QVERIFY(file.program);
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Parts are compared as numbers, so 10 after 9. Missing parts count as 0, and the result
        // is -1, 0 or 1.
        QTest::newRow("tenth after ninth") << "1.10"
                                           << "1.9" << 1;
        QTest::newRow("missing parts are 0") << "1.0"
                                             << "1.0.0.0" << 0;
        QTest::newRow("last part") << "1.2.3"
                                   << "1.2.4" << -1;
        QTest::newRow("numbers, not text") << "2"
                                           << "10" << -1;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(CompareVersions(a, b), order);
        // Swapping the arguments must reverse the order, which also checks that equal versions
        // give 0 both ways.
        QCOMPARE(CompareVersions(b, a), -order);
    }

    // The server offers nothing newer: the check at start says nothing and logs it.
    void startNoNewerVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("date-based") << QStringLiteral("date=01/01/2020\ntime=10:00");
        QTest::newRow("version-based") << QStringLiteral("version=1.0.0");
        QTest::newRow("size-based") << QStringLiteral("size=11"); // "old program"
    }

    void startNoNewerVersion()
    {
        QFETCH(QString, version);
        publish(version);
        auto update = component();
        QCOMPARE(update->DoUpdate(folder()), TWebUpdate::Outcome::NoUpdate);
        QVERIFY(m_dialogs->asked.isEmpty());
        QStringList paths = m_server->requestedPaths();
        // The control file and its signature may be requested in either order, so the paths are
        // sorted before comparing.
        paths.sort();
        QCOMPARE(paths, (QStringList{ControlPath, SignaturePath}));
        QCOMPARE(m_server->userAgents(), (QByteArrayList{"TWebUpdate", "TWebUpdate"}));
        // DoUpdate leaves the working folder at the folder it was given; cleanup restores the
        // original one.
        QCOMPARE(QDir::currentPath(), folder());
        const QStringList log = logLines();
        // Exactly these five lines in this order: nothing past "no newer version" is logged, and
        // no download is started.
        QCOMPARE(log.size(), 5);
        QVERIFY(log[0].endsWith(QLatin1String(" update check started")));
        QVERIFY(log[1].endsWith(QLatin1String(" reading ") + m_server->url(ControlPath).toString()));
        QVERIFY(log[2].endsWith(QLatin1String(" control file signature verified")));
        QVERIFY(log[3].endsWith(QLatin1String(" control file read")));
        QVERIFY(log[4].endsWith(QLatin1String(" no newer version")));
    }

    // The control file cannot be had or used: only an unreachable server is worth a message at start.
    void startWithoutControlFile_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("not listening") << "closed" << true << "Connection refused";
        // The expected text is the system's own description of a timeout, whatever its language.
        QTest::newRow("no answer") << "silent" << true << qt_error_string(ETIMEDOUT); // the system's words
        QTest::newRow("control file missing") << "404" << false << "the server answered 404";
        // Without a control file its signature is not waited for.
        QTest::newRow("control file missing, signature never answered")
            << "404, signature held" << false << "the server answered 404";
        QTest::newRow("server error, signature never answered")
            << "503, signature held" << true
            << "O servidor de actualizações respondeu com uma falha: 503 Service Unavailable";
        QTest::newRow("target with ..") << "unsafe" << false << "[file1] target \"../fora.txt\" is refused";
    }

    void startWithoutControlFile()
    {
        QFETCH(QString, server);
        QFETCH(bool, message);
        QFETCH(QString, logged);
        auto update = component();
        if (server == QLatin1String("closed")) {
            // ControlFileUrl builds the control file's address from a base URL. Here the base is a
            // port where nothing listens, so the connection is refused.
            update->URL = TWebUpdate::ControlFileUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
        } else if (server == QLatin1String("silent")) {
            // The control file is held and never released, so only the 100 ms deadline ends the
            // wait.
            publish(QStringLiteral("version=2.0"), {}, {}, true);
            update->ControlFileDeadlineMs = 100;
        } else if (server == QLatin1String("unsafe")) {
            // The listed target points outside the folder, so the control file is refused and
            // nothing listed in it is fetched.
            publish(QStringLiteral("version=2.0"), {{"fora.txt", "../fora.txt", "fora"}});
        } else if (server.endsWith(QLatin1String("signature held"))) {
            if (server.startsWith(QLatin1String("503"))) {
                // The fields are, in order: status, body, cut point, hold, trickle delay, and a
                // reason phrase that the message quotes.
                m_server->serve(ControlPath, {503, "", -1, false, 0, "Service Unavailable"});
            }
            m_server->serve(SignaturePath, {404, "not found", -1, true});
        }
        // Failed exactly when a message shows. Otherwise the result is NoUpdate, even though no
        // control file was used.
        QCOMPARE(update->DoUpdate(folder()), message ? TWebUpdate::Outcome::Failed : TWebUpdate::Outcome::NoUpdate);
        QCOMPARE(m_dialogs->asked.size(), message ? 1 : 0);
        if (message) {
            QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Error);
            QCOMPARE(m_dialogs->asked[0].text, logged);
        }
        // At most the control file and its signature, so nothing listed in a refused control file
        // was ever requested.
        QVERIFY(m_server->requestedPaths().size() <= 2); // never a file of a refused update
        // A "../" target followed literally would land in m_folder, the parent of the program
        // folder, where it is checked for.
        QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("fora.txt")))); // beside the program folder
        QVERIFY2(logLines().last().endsWith(logged), qPrintable(logLines().last()));
    }

    // The wizard with nothing newer: the hourglass while connecting, then the version page and "Sair".
    void wizardNoNewerVersion()
    {
        // The control file is held so the script can see the form while it is connecting.
        publish(QStringLiteral("version=1.0"), {}, {}, true);
        auto update = component();
        bool checkedWhileConnecting = false;
        const auto result = runWizard(*update, [&](TWebUpdateWizardForm& form) {
            QCOMPARE(form.page(), TWebUpdateWizardForm::WelcomePage);
            QCOMPARE(form.findChild<QLabel*>(QStringLiteral("WelcomeText"))->text(),
                     QStringLiteral("Clique iniciar para verificar se há novas atualizações..."));
            QCOMPARE(form.button()->text(), QStringLiteral("Iniciar"));
            // The poll starts before the click. It can only fire from the event loop while the
            // click is still running, which checkedWhileConnecting proves afterwards.
            whileServerHolds([&] {
                QVERIFY(QApplication::overrideCursor());
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
                QVERIFY(!form.button()->isEnabled());
                checkedWhileConnecting = true;
            });
            form.button()->click();
            QVERIFY(checkedWhileConnecting);
            QVERIFY(!QApplication::overrideCursor());
            QCOMPARE(form.page(), TWebUpdateWizardForm::VersionPage);
            QCOMPARE(form.versionText()->text(), QStringLiteral("Não há novas versões disponíveis."));
            QCOMPARE(form.button()->text(), QStringLiteral("Sair"));
            QVERIFY(form.button()->isEnabled());
            form.button()->click();
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(result, TWebUpdateWizard::Result::Closed);
        // Only the wizard form went through Dialogs; no message box was shown.
        QCOMPARE(m_dialogs->dialogsRun, QStringList{"WebUpdateWizardForm"});
        QVERIFY(logLines().last().endsWith(QLatin1String(" no newer version")));
    }

    // The version page line by line.
    void wizardNewerVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QDateTime>("programDate"); // invalid: no program file
        QTest::addColumn<QStringList>("lines");
        // The program file's modification time, shown as the current version of a date-based
        // update.
        const QDateTime programDate(QDate(2024, 5, 1), QTime(10, 0));
        QTest::newRow("date-based with time")
            << QStringLiteral("date=20/03/2025\ntime=14:30\ndescription=Mapa geral corrigido") << programDate
            << QStringList{"Nova versão encontrada :", "Versão atual : 01/05/2024", "Nova versão : 20/03/2025 14:30",
                           "", "Mapa geral corrigido"};
        // With no program file there is no current date, and its line is left empty rather than
        // dropped.
        QTest::newRow("date-based, no current date")
            << QStringLiteral("date=20/03/2025\ndescription=Primeira versão") << QDateTime()
            << QStringList{"Nova versão encontrada :", "", "Nova versão : 20/03/2025", "", "Primeira versão"};
        QTest::newRow("version-based") << QStringLiteral("version=1.1.0\ndescription=Novos relatórios") << programDate
                                       << QStringList{"Nova versão encontrada :", "Versão atual : 1.0.0.0",
                                                      "Nova versão : 1.1.0", "", "Novos relatórios"};
        // A size-based update has nothing to show as a version, so only one line appears.
        QTest::newRow("size-based") << QStringLiteral("size=12345") << programDate
                                    << QStringList{"Nova versão disponível."};
    }

    void wizardNewerVersion()
    {
        QFETCH(QString, version);
        QFETCH(QDateTime, programDate);
        QFETCH(QStringList, lines);
        if (programDate.isValid()) {
            // Row with a valid date: the program file gets that date as its modification time. Row
            // with an invalid date: the program file is removed.
            setModified(file(QStringLiteral("quorvane")), programDate);
        } else {
            QFile::remove(file(QStringLiteral("quorvane")));
        }
        publish(version);
        auto update = component();
        runWizard(*update, [&](TWebUpdateWizardForm& form) {
            form.button()->click();
            QCOMPARE(form.page(), TWebUpdateWizardForm::VersionPage);
            QCOMPARE(form.versionText()->text().split(QLatin1Char('\n')), lines);
            QCOMPARE(form.button()->text(), QStringLiteral("Obter atualização"));
        });
    }

    // No control file, or no server: both lines of the failure text and "Sair".
    void wizardWithoutControlFile_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("control file missing") << "404";
        QTest::newRow("not listening") << "closed";
        // An ftp address cannot be fetched at all, and the wizard closes without showing the
        // version page.
        QTest::newRow("no connection possible") << "not http"; // the wizard closes at once
        QTest::newRow("unsigned control file") << "unsigned";
        QTest::newRow("signature of another key") << "other key";
        QTest::newRow("server error") << "502";
        QTest::newRow("no answer within the deadline") << "silent";
    }

    void wizardWithoutControlFile()
    {
        QFETCH(QString, server);
        auto update = component();
        if (server == QLatin1String("closed")) {
            update->URL = TWebUpdate::ControlFileUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
        } else if (server == QLatin1String("not http")) {
            update->URL = QUrl(QStringLiteral("ftp://127.0.0.1/wuQuorvane/Quorvane.INF"));
        } else if (server != QLatin1String("404")) {
            // Only the "silent" row holds the control file; its 200 ms deadline ends the wait.
            const QByteArray ini = publish(QStringLiteral("version=1.1"), {}, {}, server == QLatin1String("silent"));
            if (server == QLatin1String("unsigned")) {
                m_server->serve(SignaturePath, {404, "not found"});
            } else if (server == QLatin1String("other key")) {
                // A well-formed signature, but from the other key, so verification fails.
                m_server->serve(SignaturePath, {200, SignControlFile(m_otherPrivateKey, ini)});
            } else if (server == QLatin1String("502")) {
                m_server->serve(ControlPath, {502, "", -1, false, 0, "Bad Gateway"});
            } else {
                update->ControlFileDeadlineMs = 200;
            }
        }
        const auto result = runWizard(*update, [&](TWebUpdateWizardForm& form) {
            form.button()->click();
            if (server == QLatin1String("not http")) {
                QVERIFY(!form.isVisible());
                return;
            }
            QCOMPARE(form.page(), TWebUpdateWizardForm::VersionPage);
            QCOMPARE(form.versionText()->text(),
                     QStringLiteral("Não foi possível conectar ao servidor de atualização ou\n"
                                    "Nenhuma atualização encontrada no servidor..."));
            QCOMPARE(form.button()->text(), QStringLiteral("Sair"));
            form.button()->click();
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(result, TWebUpdateWizard::Result::Closed);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    // The whole way through the wizard: what's new, components, download with its two bars, final page.
    void wizardUpdate()
    {
        writeFile(file(QStringLiteral("dados.txt")), "dados antigos");
        // The only optional file; it is unchecked below and must then never be requested.
        Published help{"ajuda.txt", "ajuda.txt", "ajuda nova"};
        help.mandatory = false;
        help.description = QStringLiteral("Ajuda");
        Published readMe{"leia.txt", "leia.txt", QByteArray(100000, 'l')};
        readMe.description = QStringLiteral("Leia-me");
        // Held, so the script can inspect the download page after the 100000-byte file is done and
        // this one has begun.
        Published data{"dados.txt", "dados.txt", QByteArray(300000, 'd')};
        data.held = true;
        publish(QStringLiteral("version=1.1"), {help, readMe, data}, QStringLiteral("Linha um\nLinha dois"));
        auto update = component();
        QUrl opened;
        bool sawDownloadPage = false;
        const auto result = runWizard(*update, [&](TWebUpdateWizardForm& form) {
            form.button()->click();
            QCOMPARE(form.button()->text(), QStringLiteral("Obter atualização"));
            form.button()->click();

            QCOMPARE(form.page(), TWebUpdateWizardForm::WhatsNewPage);
            QCOMPARE(form.findChild<QLabel*>(QStringLiteral("WhatsNewHeading"))->text(),
                     QStringLiteral("O que há de novo"));
            QCOMPARE(form.whatsNewText()->toPlainText(), QStringLiteral("Linha um\nLinha dois"));
            QCOMPARE(form.button()->text(), QStringLiteral("Próximo"));
            // Stands in for opening the file: the "Exibir no Notepad" action writes the text to a
            // local file and hands its URL here, where the test reads it back.
            form.openUrl = [&](const QUrl& url) {
                opened = url;
                return true;
            };
            std::unique_ptr<QMenu> menu(form.createWhatsNewMenu());
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Exibir no Notepad"));
            menu->actions()[0]->trigger();
            QCOMPARE(readAll(opened.toLocalFile()), QByteArray("Linha um\nLinha dois"));
            QFile::remove(opened.toLocalFile());
            form.button()->click();

            QCOMPARE(form.page(), TWebUpdateWizardForm::ComponentsPage);
            QCOMPARE(form.findChild<QLabel*>(QStringLiteral("ComponentsHeading"))->text(),
                     QStringLiteral("Componentes da aplicação disponíveis"));
            QListWidget* list = form.componentList();
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(0)->text(), QStringLiteral("Ajuda"));
            QCOMPARE(list->item(1)->text(), QStringLiteral("Leia-me"));
            // Files listed without a description appear as "Application".
            QCOMPARE(list->item(2)->text(), QStringLiteral("Application"));
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(list->item(i)->checkState(), Qt::Checked);
                // Only the optional first file can be unchecked; mandatory files stay checked and
                // cannot be changed.
                QCOMPARE(bool(list->item(i)->flags() & Qt::ItemIsUserCheckable), i == 0); // mandatory ones locked
            }
            list->item(0)->setCheckState(Qt::Unchecked);
            whileServerHolds([&] {
                QCOMPARE(form.page(), TWebUpdateWizardForm::DownloadPage);
                QCOMPARE(form.button()->text(), QStringLiteral("Cancelar"));
                QCOMPARE(form.fileProgressBar()->value(), 0); // the second file has just begun
                // Worked example: with the optional file unchecked, 100000 + 300000 bytes remain.
                // The first file done gives 100000 / 400000, which is 250 on the 0 to 1000 scale.
                QCOMPARE(form.totalProgressBar()->value(), 250);
                sawDownloadPage = true;
            });
            form.button()->click();

            QVERIFY(sawDownloadPage);
            QCOMPARE(form.page(), TWebUpdateWizardForm::FinalPage);
            QCOMPARE(form.fileProgressBar()->value(), 1000);
            QCOMPARE(form.totalProgressBar()->value(), 1000);
            QCOMPARE(form.findChild<QLabel*>(QStringLiteral("FinalText"))->text(),
                     QStringLiteral("Atualização concluída...\nClique reiniciar para iniciar a aplicação atualizada."));
            QCOMPARE(form.button()->text(), QStringLiteral("Reiniciar"));
            form.button()->click();
            QVERIFY(!form.isVisible());
        });
        // Closed, not a restart, because no listed file is marked program.
        QCOMPARE(result, TWebUpdateWizard::Result::Closed); // nothing of the running program was replaced
        QVERIFY(m_dialogs->asked.isEmpty());
        QCOMPARE(readAll(file(QStringLiteral("dados.txt"))), data.content);
        QCOMPARE(readAll(file(QStringLiteral("leia.txt"))), readMe.content);
        QVERIFY(!QFile::exists(file(QStringLiteral("ajuda.txt"))));
        QVERIFY(!m_server->requestedPaths().contains(QStringLiteral("/wuQuorvane/ajuda.txt")));
        // The download folder is removed once its files are in place.
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
        QVERIFY(logged(QStringLiteral(" replaced dados.txt")));
    }

    void wizardNoFiles()
    {
        publish(QStringLiteral("version=1.1"));
        auto update = component();
        runWizard(*update, [&](TWebUpdateWizardForm& form) {
            form.button()->click();
            // The second click asks for the update; with no files listed, the message below is
            // shown and the wizard closes.
            form.button()->click();
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].text, QStringLiteral("Nenhum arquivo encontrado para a atualização"));
    }

    // A download that breaks off, or that the user cancels: the wizard closes and every file stays as it was.
    void wizardDownloadEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("breaks off") << false;
        QTest::newRow("cancelled") << true;
    }

    void wizardDownloadEnds()
    {
        QFETCH(bool, cancel);
        writeFile(file(QStringLiteral("dados.txt")), "dados antigos");
        Published data{"dados.txt", "dados.txt", QByteArray(5000, 'd')};
        // A break-off after 1000 of 5000 bytes; the cancelled row instead holds the whole file and
        // clicks Cancel while it is held.
        data.cutAfter = cancel ? -1 : 1000;
        data.held = cancel;
        publish(QStringLiteral("version=1.1"), {data});
        auto update = component();
        runWizard(*update, [&](TWebUpdateWizardForm& form) {
            form.button()->click();
            if (cancel) {
                // Scheduled before the next click. With release false, the held download is never
                // answered, so only the Cancel click ends it.
                whileServerHolds([&] { form.button()->click(); }, false);
            }
            form.button()->click(); // "Obter atualização": nothing to choose, straight to the download
            QVERIFY(!form.isVisible());
        });
        if (cancel) {
            // A cancelled download shows no message; one that breaks off shows the download
            // failure as an error.
            QVERIFY(m_dialogs->asked.isEmpty());
        } else {
            QCOMPARE(m_dialogs->asked.size(), 1);
            QCOMPARE(m_dialogs->asked[0].text, DownloadFailed);
            QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Error);
        }
        QCOMPARE(readAll(file(QStringLiteral("dados.txt"))), QByteArray("dados antigos"));
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
    }

    // A faulty second file at start: nothing is replaced, not even the first file that arrived intact.
    void startDownloadFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("breaks off") << "cut"
                                    << "b.txt";
        QTest::newRow("hash mismatch") << "sha"
                                       << "b.txt does not match its SHA-256";
        QTest::newRow("too long") << "long"
                                  << "b.txt is larger than 3 bytes";
        QTest::newRow("cabinet entry with ..") << "cab"
                                               << "b.cab: entry \"../fora.txt\" is refused";
        QTest::newRow("cabinet entry on the data file") << "cabdata"
                                                        << "b.cab: entry \"qvo.dll\" is refused";
        QTest::newRow("past its deadline") << "slow"
                                           << "b.txt did not arrive within 1 s";
    }

    void startDownloadFails()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        writeFile(file(QStringLiteral("a.txt")), "a antigo");
        // A data file already in the folder, which the "cabdata" cabinet entry tries to overwrite.
        writeFile(file(QStringLiteral("qvo.dll")), "dados");
        Published good{"a.txt", "a.txt", "a novo"};
        Published bad{"b.txt", "b.txt", "b novo"};
        if (fault == QLatin1String("cut")) {
            bad.cutAfter = 2;
        } else if (fault == QLatin1String("sha")) {
            bad.listedSha256 = sha256("b antigo");
        } else if (fault == QLatin1String("long")) {
            bad.content = "b n";
            bad.served = "b novo";
        } else if (fault == QLatin1String("slow")) {
            bad.trickleMs = 400; // six bytes: more than two seconds, a byte at a time
        } else {
            // The "cab" row's entry uses backslashes to climb out of the folder; the other cabinet
            // row targets the data file by name.
            const QString name = fault == QLatin1String("cab") ? QStringLiteral("..\\fora.txt") : "qvo.dll";
            // A cabinet with target "." is unpacked into the program folder. Its harmless first
            // entry must not arrive either.
            bad = Published("b.cab", ".", makeCabinet({{"bom.txt", "bom"}, {name, "fora"}}));
        }
        publish(QStringLiteral("version=1.1"), {good, bad});
        // The one answer, Sim, goes to the download question; the failure message then needs no
        // answer.
        m_dialogs->answers = {Dialogs::Button::Sim};
        auto update = component();
        update->DownloadFloorMs = 1000;
        // Worked example: 6 bytes at 1 MiB/s add under a millisecond, so the deadline stays 1000
        // ms. The 2.4 s trickle overruns it.
        update->DownloadMinBytesPerSecond = 1024 * 1024; // six bytes add nothing to the floor
        QCOMPARE(update->DoUpdate(folder()), TWebUpdate::Outcome::Failed);
        QCOMPARE(m_dialogs->asked.size(), 2);
        QCOMPARE(m_dialogs->asked[0].text, AskDownload);
        // The failure text is DownloadFailed, a '\r', then the reason; anything after the reason
        // is allowed.
        QVERIFY2(m_dialogs->asked[1].text.startsWith(DownloadFailed + QLatin1Char('\r') + reason),
                 qPrintable(m_dialogs->asked[1].text));
        // The first file arrived intact yet stays old, because nothing is replaced until every
        // download has passed its checks.
        QCOMPARE(readAll(file(QStringLiteral("a.txt"))), QByteArray("a antigo"));
        QCOMPARE(readAll(file(QStringLiteral("qvo.dll"))), QByteArray("dados"));
        QVERIFY(!QFile::exists(file(QStringLiteral("b.txt"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("bom.txt"))));
        QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("fora.txt")))); // beside the program folder
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
        QVERIFY(logLines().last().contains(QLatin1String(" download failed: ") + reason));
    }

    // At start: the what's-new dialog, the question, and a cabinet unpacked into the program folder.
    void startCabinetUnpacked()
    {
        // Entry names use backslashes; they must unpack as "dados/extra.txt" in a subfolder.
        const QByteArray cabinet = makeCabinet({{"leia-me.txt", "Leia-me"}, {"dados\\extra.txt", "extra"}});
        publish(QStringLiteral("version=1.1"), {{"extras.cab", ".", cabinet}}, QStringLiteral("Novidades"));
        QString whatsNewShown;
        // The hook runs for the what's-new dialog and reads its text while the dialog is up.
        m_dialogs->onExec = [&](QDialog& dialog) {
            whatsNewShown = dialog.findChild<QTextBrowser*>(QStringLiteral("WhatsNewText"))->toPlainText();
        };
        m_dialogs->answers = {Dialogs::Button::Sim};
        auto update = component();
        QCOMPARE(update->DoUpdate(folder()), TWebUpdate::Outcome::Updated);
        QCOMPARE(m_dialogs->dialogsRun, QStringList{"WhatsNewDialog"});
        QCOMPARE(whatsNewShown, QStringLiteral("Novidades"));
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked[0].text, AskDownload);
        // The download question offers exactly Sim and Nao, in that order.
        QCOMPARE(m_dialogs->asked[0].buttons, (QList<Dialogs::Button>{Dialogs::Button::Sim, Dialogs::Button::Nao}));
        QCOMPARE(readAll(file(QStringLiteral("leia-me.txt"))), QByteArray("Leia-me"));
        QCOMPARE(readAll(file(QStringLiteral("dados/extra.txt"))), QByteArray("extra"));
        // The cabinet itself is not left in the folder, only what it held.
        QVERIFY(!QFile::exists(file(QStringLiteral("extras.cab"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
        const QStringList log = logLines();
        QVERIFY(logged(QStringLiteral(" unpacked dados/extra.txt")));
        QVERIFY(log.last().endsWith(QLatin1String(" update complete")));
    }

    // The running program's file goes to the updater, which waits for the program to end, replaces it and
    // starts it again. Declining the shutdown keeps the program as it is, the other files updated.
    void updaterReplacesProgram_data()
    {
        QTest::addColumn<bool>("wizard");
        QTest::addColumn<bool>("shutdown");
        QTest::newRow("start, shutdown accepted") << false << true;
        QTest::newRow("start, shutdown declined") << false << false;
        QTest::newRow("wizard, shutdown accepted") << true << true;
    }

    void updaterReplacesProgram()
    {
        QFETCH(bool, wizard);
        QFETCH(bool, shutdown);
        const QString program = file(QStringLiteral("quorvane"));
        QFile::remove(program);
        // A real executable is copied in as the program, so the update replaces a file that is
        // really running.
        QVERIFY(QFile::copy(QStringLiteral(UPDATE_TARGET_PATH), program));
        writeFile(file(QStringLiteral("payload.txt")), "v1");
        const QByteArray oldProgram = readAll(program);
        // Bytes after an executable's end do not stop it from running; they make the new version tell itself apart.
        const QByteArray newProgram = oldProgram + "\nversão 1.1";
        Published programFile{"quorvane.bin", "quorvane", newProgram, true};
        publish(QStringLiteral("version=1.1"), {programFile, {"payload.txt", "payload.txt", "v2"}});

        QProcess running;
        // Started with --wait so it is still running during the update; the test ends it later by
        // closing its input.
        running.start(program, {QStringLiteral("--wait")});
        QVERIFY(running.waitForStarted());
        auto update = component();
        // Tells the component which process must end before the program file can be replaced.
        update->ProcessId = running.processId();
        // The wizard asks only the shutdown question, answered Sim. The check at start first asks
        // to download, answered Sim, then asks about shutdown, answered Sim or Nao.
        m_dialogs->answers = wizard
            ? std::deque{Dialogs::Button::Sim}
            : std::deque{Dialogs::Button::Sim, shutdown ? Dialogs::Button::Sim : Dialogs::Button::Nao};
        bool restart = false;
        if (wizard) {
            restart = runWizard(*update,
                                [&](TWebUpdateWizardForm& form) {
                                    // Start, then "Obter atualização". With nothing to describe or
                                    // choose, the wizard goes straight to the final page, whose
                                    // button asks for the restart.
                                    form.button()->click();
                                    form.button()->click();
                                    QCOMPARE(form.page(), TWebUpdateWizardForm::FinalPage);
                                    form.button()->click();
                                })
                == TWebUpdateWizard::Result::RestartRequested;
        } else {
            const TWebUpdate::Outcome outcome = update->DoUpdate(folder());
            QCOMPARE(outcome, shutdown ? TWebUpdate::Outcome::RestartRequested : TWebUpdate::Outcome::Updated);
            restart = outcome == TWebUpdate::Outcome::RestartRequested;
        }
        QCOMPARE(restart, shutdown);
        QCOMPARE(m_dialogs->asked.last().text, AskShutdown);
        QCOMPARE(readAll(file(QStringLiteral("payload.txt"))), QByteArray("v2"));
        // While the program runs, its file is untouched; the new version waits staged in
        // wupdate.tmp/0.
        QCOMPARE(readAll(program), oldProgram); // the program still runs
        QCOMPARE(readAll(file(QStringLiteral("wupdate.tmp/0"))), newProgram);

        running.closeWriteChannel();
        QVERIFY(running.waitForFinished(10000));
        const QString marker = file(QStringLiteral("marker.txt"));
        if (!shutdown) {
            // With the shutdown declined, no updater is left behind in the updater folder, and the
            // program is not started again.
            QCOMPARE(QDir(m_temp->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
            QVERIFY(!QFile::exists(marker));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
        // The marker holds the payload's content and newProgram's size, so the restarted run came
        // from the replaced file and found "v2" in place.
        QCOMPARE(readAll(marker), "v2\n" + QByteArray::number(newProgram.size()));
        QCOMPARE(readAll(program), newProgram);
        // The replaced program keeps its executable permission.
        QVERIFY(QFileInfo(program).isExecutable());
        // The updater's own files are removed once it has done its work.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(m_temp->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                                  QStringList(), 10000);
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
        const QStringList log = logLines();
        QVERIFY(logged(QStringLiteral(" updater: replaced quorvane")));
        QVERIFY(log.last().endsWith(QLatin1String(" updater: started ") + QFileInfo(program).absoluteFilePath()));
    }

    // What the server (or someone answering for it) sends, and what the check at start makes of it. Whatever goes
    // wrong, the program folder stays as it was, byte for byte.
    void serverBehaviours_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("outcome"); // TWebUpdate::Outcome
        QTest::addColumn<QString>("message"); // the error box's text; empty: none
        QTest::addColumn<QString>("logged"); // the log's last line ends with it
        const int failed = int(TWebUpdate::Outcome::Failed);
        // The verification failure adds a second line that points to the log for the reason.
        const QString unverified = Unverified + QStringLiteral("\rO motivo está registado no ficheiro WUPDATE.LOG.");
        const QString notVerified = QStringLiteral("control file not verified: ");
        const QString mismatch = notVerified + QStringLiteral("the signature does not match the control file");
        const QString serverFailed = QStringLiteral("O servidor de actualizações respondeu com uma falha: ");
        QTest::newRow("good signed update")
            << "good" << int(TWebUpdate::Outcome::Updated) << QString() << "update complete";
        QTest::newRow("unsigned") << "unsigned" << failed << unverified
                                  << notVerified + "the server has no signature (404)";
        QTest::newRow("signature of another key") << "other key" << failed << unverified << mismatch;
        QTest::newRow("signature of another control file") << "other file" << failed << unverified << mismatch;
        QTest::newRow("a byte changed after signing") << "changed" << failed << unverified << mismatch;
        // A signature must be exactly 64 bytes; one cut to 63 is refused before any check.
        QTest::newRow("signature cut short")
            << "short" << failed << unverified << notVerified + "the signature has 63 bytes, not 64";
        QTest::newRow("no key in this build")
            << "no key" << failed << unverified << notVerified + "this build has no update key";
        QTest::newRow("control file above 1 MiB")
            << "oversized" << failed << unverified << "the control file is larger than 1048576 bytes";
        QTest::newRow("502 from a proxy")
            << "proxy 502" << failed << serverFailed + "502 Bad Gateway" << serverFailed + "502 Bad Gateway";
        QTest::newRow("503 from the server")
            << "503" << failed << serverFailed + "503 Service Unavailable" << serverFailed + "503 Service Unavailable";
        // "novo" is listed both as a file and as the folder of "novo/x.txt", so the update would
        // create a conflict inside itself.
        QTest::newRow("a folder the update creates as a target")
            << "new folder target" << failed << DownloadFailed + "\rnovo is a folder of novo/x.txt"
            << "novo is a folder of novo/x.txt";
        QTest::newRow("an existing folder as a target")
            << "folder target" << failed << DownloadFailed + "\rdados is a folder"
            << "dados is a folder";
        QTest::newRow("the same target twice") << "duplicate" << failed << DownloadFailed + "\rleia.txt is named twice"
                                               << "leia.txt is named twice";
        // Targets are compared regardless of case, so "LEIA.TXT" repeats "leia.txt".
        QTest::newRow("the same target in another case")
            << "case duplicate" << failed << DownloadFailed + "\rLEIA.TXT is named twice"
            << "LEIA.TXT is named twice";
        QTest::newRow("a download longer than its size")
            << "long" << failed << DownloadFailed + "\rb.txt is larger than 3 bytes"
            << "b.txt is larger than 3 bytes";
    }

    void serverBehaviours()
    {
        QFETCH(QString, server);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        writeFile(file(QStringLiteral("leia.txt")), "leia antigo");
        writeFile(file(QStringLiteral("dados/x.txt")), "x antigo");
        // By default an existing file is replaced and a new one goes into a folder "novo" that
        // does not yet exist.
        QList<Published> files{{"leia.txt", "leia.txt", "leia novo"}, {"y.txt", "novo/y.txt", "y novo"}};
        if (server == QLatin1String("new folder target")) {
            files = {{"leia.txt", "leia.txt", "leia novo"}, {"x.txt", "novo/x.txt", "x"}, {"novo", "novo", "n"}};
        } else if (server == QLatin1String("folder target")) {
            files << Published{"dados.txt", "dados", "dados"};
        } else if (server == QLatin1String("duplicate")) {
            files << Published{"leia2.txt", "leia.txt", "leia outro"};
        } else if (server == QLatin1String("case duplicate")) {
            files << Published{"leia2.txt", "LEIA.TXT", "leia outro"};
        } else if (server == QLatin1String("long")) {
            Published longer{"b.txt", "b.txt", "b n"};
            longer.served = "b novo";
            files << longer;
        }
        const QByteArray ini = publish(QStringLiteral("version=1.1"), files);
        // The folder's contents before the update; every failing row must leave exactly this, byte
        // for byte.
        const QMap<QString, QByteArray> before = snapshot();
        auto update = component();
        if (server == QLatin1String("unsigned")) {
            m_server->serve(SignaturePath, {404, "not found"});
        } else if (server == QLatin1String("other key")) {
            m_server->serve(SignaturePath, {200, SignControlFile(m_otherPrivateKey, ini)});
        } else if (server == QLatin1String("other file")) {
            // A valid signature of the publisher's key, but over the control file plus one
            // newline, so it does not match what is served.
            m_server->serve(SignaturePath, {200, SignControlFile(m_privateKey, ini + "\n")});
        } else if (server == QLatin1String("changed")) {
            QByteArray changed = ini;
            const qsizetype digit = changed.indexOf("sha256=") + 7; // the first file's digest
            // Worked example: the first hex digit of that digest becomes '1' if it was '0', and
            // '0' otherwise. The served bytes then differ from the signed ones.
            changed[digit] = changed[digit] == '0' ? '1' : '0';
            m_server->serve(ControlPath, {200, changed});
        } else if (server == QLatin1String("short")) {
            m_server->serve(SignaturePath, {200, SignControlFile(m_privateKey, ini).left(63)});
        } else if (server == QLatin1String("no key")) {
            update->PublicKey.clear();
        } else if (server == QLatin1String("oversized")) {
            // Padding of MaxBytes added on top of the control file crosses the limit whatever the
            // control file's own length.
            const QByteArray large = ini + "[whatsnew]\n" + QByteArray(ControlFile::MaxBytes, 'x');
            m_server->serve(ControlPath, {200, large});
            m_server->serve(SignaturePath, {200, SignControlFile(m_privateKey, large)});
        } else if (server == QLatin1String("proxy 502")) {
            // A host that does not exist: only the proxy (the test server) answers for it.
            qputenv("http_proxy", m_server->url().toString().toUtf8());
            update->URL = TWebUpdate::ControlFileUrl(QUrl(QStringLiteral("http://actualizacoes.quorvane.invalid")));
            m_server->serve(ControlPath, {502, "", -1, false, 0, "Bad Gateway"});
        } else if (server == QLatin1String("503")) {
            m_server->serve(ControlPath, {503, "", -1, false, 0, "Service Unavailable"});
        }
        m_dialogs->answers = {Dialogs::Button::Sim};
        const TWebUpdate::Outcome result = update->DoUpdate(folder());
        // Unset straight after the run, so later tests and rows connect directly.
        qunsetenv("http_proxy");
        QCOMPARE(int(result), outcome);
        const QList<Asked> errors = errorBoxes();
        QCOMPARE(errors.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(errors[0].text, message);
        }
        QVERIFY2(logLines().last().endsWith(logged), qPrintable(logLines().last()));
        if (outcome == int(TWebUpdate::Outcome::Updated)) {
            QCOMPARE(readAll(file(QStringLiteral("leia.txt"))), QByteArray("leia novo"));
            QCOMPARE(readAll(file(QStringLiteral("novo/y.txt"))), QByteArray("y novo"));
        } else {
            // On any failure nothing in the program folder changed, apart from the log and the
            // download folder, which snapshot leaves out.
            QCOMPARE(snapshot(), before);
        }
        if (server == QLatin1String("proxy 502")) {
            QVERIFY(m_server->requestedPaths().contains(ControlPath)); // asked through the proxy
        }
        QVERIFY(!QFile::exists(file(QStringLiteral("wupdate.tmp"))));
    }

    // A server that sends one byte a second holds neither the check nor the main window past the deadline; a
    // server that answers while the splash shows costs no wait after it.
    void programStartWithSlowServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("trickling") << "trickle";
        QTest::newRow("answering during the splash") << "splash";
    }

    void programStartWithSlowServer()
    {
        QFETCH(QString, server);
        const bool trickle = server == QLatin1String("trickle");
        TestFolder folder;
        writeFile(folder.file(QStringLiteral("Quorvane.ini")), "");
        folder.addDataFile();
        folder.addLibrary(QStringLiteral(KELVOD_PATH));
        const QByteArray ini = publish(QStringLiteral("version=0.9"));
        // Trickle row: the control file is not held but sent a byte per second. Splash row: it is
        // held until the timer below releases it.
        m_server->serve(ControlPath, {200, ini, -1, !trickle, trickle ? 1000 : 0});
        WatchingDialogs dialogs;
        Dialogs::setCurrent(&dialogs);
        Program::Options options;
        // The splash row keeps the splash up for 2 s, so the check can answer while it still
        // shows.
        options.splashMs = trickle ? 0 : 2000;
        options.updateUrl = m_server->url();
        options.updateKey = m_publicKey;
        Program program(folder.path(), options);
        bool askedDuringSplash = false;
        if (!trickle) {
            // At 1 s the splash must still be up: the control file request is held and no main
            // window exists yet. The request is then released.
            QTimer::singleShot(1000, &program, [&] {
                bool windowMade = false;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    windowMade = windowMade || qobject_cast<TdlgMain*>(widget);
                }
                askedDuringSplash = m_server->heldCount() == 1 && !windowMade;
                m_server->release();
            });
        }
        bool ran = false;
        QElapsedTimer clock;
        qint64 toMainWindowMs = 0;
        // Records whether the main window is on screen and how long start-up took. The close is
        // queued so run() can return.
        connect(&program, &Program::running, &program, [&] {
            ran = program.mainWindow()->isVisible();
            toMainWindowMs = clock.elapsed();
            QTimer::singleShot(0, &program, [&] { program.mainWindow()->close(); });
        });
        clock.start();
        QCOMPARE(program.run(), 0);
        QVERIFY(ran);
        const QByteArray log = readAll(folder.file(QStringLiteral("WUPDATE.LOG")));
        if (trickle) {
            // The deadline is 10 s; the bound leaves room for a loaded machine, and the trickle would take 5 minutes.
            QVERIFY2(toMainWindowMs < 30000, qPrintable(QString::number(toMainWindowMs)));
            // One message, the timeout, shown before the main window appeared.
            QCOMPARE(dialogs.mainWindowShown, QList<bool>{false});
            QCOMPARE(dialogs.asked.value(0).text, qt_error_string(ETIMEDOUT));
        } else {
            QVERIFY(askedDuringSplash);
            QVERIFY(dialogs.asked.isEmpty());
            QVERIFY(log.contains(" no newer version\n"));
        }
        // The check is logged as one run, begun before the splash.
        const qsizetype started = log.indexOf(" update check started\n");
        // "update check started" comes before the first "reading" in the same log.
        QVERIFY(started >= 0 && started < log.indexOf(" reading "));
    }

    // Replacing is all or nothing: a rename failing on the second or third of three files puts every file back as
    // it was and removes the folder the update created.
    void replaceAllOrNothing_data()
    {
        QTest::addColumn<QString>("failing"); // the rename that fails: "from>to" of the names, or empty
        QTest::newRow("no failure") << QString();
        QTest::newRow("keeping the second old file") << "b.txt>b.txt.wu-old";
        QTest::newRow("putting the second new file") << "b.txt.wu-new>b.txt";
        QTest::newRow("putting the third, in a new folder") << "novo/c.txt.wu-new>novo/c.txt";
    }

    void replaceAllOrNothing()
    {
        QFETCH(QString, failing);
        writeFile(file(QStringLiteral("a.txt")), "a antigo");
        writeFile(file(QStringLiteral("b.txt")), "b antigo");
        // b.txt gets owner execute permission, so the test can check afterwards that the
        // replacement kept it.
        QFile::setPermissions(file(QStringLiteral("b.txt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString staging = m_temp->filePath(QStringLiteral("staged"));
        QList<StagedFile> files;
        for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("novo/c.txt")}) {
            // Staged copies sit outside the program folder, their names flattened with '_' in
            // place of '/'.
            const QString staged = staging + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), '_');
            writeFile(staged, name.toUtf8() + " novo");
            files.append({staged, name, false});
        }
        const QMap<QString, QByteArray> before = snapshot();
        QStringList renames;
        // Records every rename as "from>to" relative to the program folder. It fails only the step
        // named by the row and performs every other one as a real rename.
        const RenameFunction rename = [&](const QString& from, const QString& to) {
            const QString step = QDir(folder()).relativeFilePath(from) + '>' + QDir(folder()).relativeFilePath(to);
            renames << step;
            return step != failing && std::rename(QFile::encodeName(from), QFile::encodeName(to)) == 0;
        };
        QString error;
        QCOMPARE(ReplaceFiles(folder(), files, &error, rename), failing.isEmpty());
        if (failing.isEmpty()) {
            QCOMPARE(readAll(file(QStringLiteral("a.txt"))), QByteArray("a.txt novo"));
            QCOMPARE(readAll(file(QStringLiteral("b.txt"))), QByteArray("b.txt novo"));
            QCOMPARE(readAll(file(QStringLiteral("novo/c.txt"))), QByteArray("novo/c.txt novo"));
            QVERIFY(QFileInfo(file(QStringLiteral("b.txt"))).isExecutable()); // kept its permissions
            // After success no ".wu-old" or ".wu-new" file is left, and the new folder "novo"
            // exists.
            QCOMPARE(snapshot().keys(), (QStringList{"a.txt", "b.txt", "novo", "novo/c.txt", "quorvane"}));
            return;
        }
        // Makes sure the failure came at the intended step, not earlier.
        QVERIFY(renames.contains(failing)); // the failure happened where it was meant to
        QVERIFY2(error.startsWith(QLatin1String("cannot replace ")), qPrintable(error));
        QCOMPARE(snapshot(), before);
        // The folder created for "novo/c.txt" is removed again when the update is rolled back.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("novo"))));
    }

    // The updater's side of the shared table of target names: it replaces only names that are already canonical.
    void updaterTargetName_data() { AddUpdateTargetNameRows(); }

    void updaterTargetName()
    {
        QFETCH(QString, name);
        QFETCH(QString, canonical);
        const QString staged = file(QStringLiteral("wupdate.tmp/0"));
        writeFile(staged, "novo");
        const QMap<QString, QByteArray> before = snapshot();
        runUpdater({{staged, name, false}});
        // The updater replaces a name only if it is already in canonical form. A refused name, or
        // one that would need changing, leaves the folder as it was and logs no replacement.
        if (!canonical.isNull() && canonical == name) {
            QCOMPARE(readAll(file(canonical)), QByteArray("novo"));
            QVERIFY(logged(QStringLiteral(" updater: replaced ") + canonical));
        } else {
            QCOMPARE(snapshot(), before);
            QVERIFY(!logged(QStringLiteral(" updater: replaced ")));
        }
    }

    // The updater with three files, the second one's target a folder by now: nothing is replaced.
    void updaterAllOrNothing()
    {
        writeFile(file(QStringLiteral("a.txt")), "a antigo");
        writeFile(file(QStringLiteral("dados/x.txt")), "x antigo");
        QList<StagedFile> files;
        // "dados" already exists as a folder holding x.txt, so the second target cannot take its
        // staged file.
        for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("dados"), QStringLiteral("c.txt")}) {
            const QString staged = file(QStringLiteral("wupdate.tmp/") + name);
            writeFile(staged, name.toUtf8() + " novo");
            files.append({staged, name, false});
        }
        const QMap<QString, QByteArray> before = snapshot();
        runUpdater(files);
        // a.txt, listed first, is unchanged as well: the updater checks every target before
        // replacing anything.
        QCOMPARE(snapshot(), before);
        QVERIFY(logged(QStringLiteral(" updater: replacing failed, every file left as it was: dados is a folder")));
    }

    // The publisher's tool makes a key pair and signs; a signature made by openssl pkeyutl verifies the same way.
    void publisherTool()
    {
        const QString tool = QStringLiteral(SIGN_TOOL_PATH);
        const QString key = m_temp->filePath(QStringLiteral("editor.pem"));
        const QString control = m_temp->filePath(QStringLiteral("Quorvane.INF"));
        writeFile(control, "[version]\nversion=2\n");
        QProcess keygen;
        keygen.start(tool, {QStringLiteral("keygen"), key});
        QVERIFY(keygen.waitForFinished(30000));
        QCOMPARE(keygen.exitCode(), 0);
        const QByteArray publicHex = keygen.readAllStandardOutput().trimmed();
        // The public key is printed as 64 hex characters.
        QCOMPARE(publicHex.size(), 64);
        // The private key file gives no read access to group or others.
        QCOMPARE(QFile::permissions(key) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // A second keygen onto an existing key file fails with exit code 1.
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("keygen"), key}), 1); // never replaces a key
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("sign"), key, control}), 0);
        // The signature is written beside the control file and is 64 bytes long.
        QCOMPARE(readAll(control + QStringLiteral(".sig")).size(), 64);
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("verify"), QString::fromLatin1(publicHex), control}), 0);
        writeFile(control, "[version]\nversion=3\n");
        // After the control file changes, the old signature no longer verifies and the exit code
        // is 1.
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("verify"), QString::fromLatin1(publicHex), control}), 1);

        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty()) {
            QSKIP("no openssl command on this machine");
        }
        const QString signature = m_temp->filePath(QStringLiteral("openssl.sig"));
        // openssl signs the raw file with the tool's key; the program must accept that signature
        // too.
        QCOMPARE(QProcess::execute(openssl,
                                   {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                                    QStringLiteral("-inkey"), key, QStringLiteral("-in"), control,
                                    QStringLiteral("-out"), signature}),
                 0);
        QString why;
        QVERIFY2(VerifyControlSignature(readAll(control), readAll(signature), UpdateKeyFromHex(publicHex), &why),
                 qPrintable(why));
    }

    // The check at start inside the real start-up: before the main window shows, and logged in the program folder.
    void checkAtProgramStart_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("no newer version") << true;
        QTest::newRow("server not listening") << false;
    }

    void checkAtProgramStart()
    {
        QFETCH(bool, listening);
        TestFolder folder;
        writeFile(folder.file(QStringLiteral("Quorvane.ini")), "");
        folder.addDataFile();
        folder.addLibrary(QStringLiteral(KELVOD_PATH));
        publish(QStringLiteral("version=0.9"));
        WatchingDialogs dialogs;
        Dialogs::setCurrent(&dialogs);
        Program::Options options;
        options.splashMs = 0;
        // The row without a listening server points at a port where nothing listens.
        options.updateUrl = listening ? m_server->url() : QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        options.updateKey = m_publicKey;
        Program program(folder.path(), options);
        bool ran = false;
        connect(&program, &Program::running, &program, [&] {
            ran = program.mainWindow()->isVisible();
            QTimer::singleShot(0, &program, [&] { program.mainWindow()->close(); });
        });
        QCOMPARE(program.run(), 0);
        QVERIFY(ran);
        // A listening server makes no message. A refused connection makes exactly one, shown
        // before the main window.
        QCOMPARE(dialogs.mainWindowShown, listening ? QList<bool>() : QList<bool>{false});
        QStringList paths = m_server->requestedPaths();
        paths.sort();
        // When the connection is refused, the test server is never asked.
        QCOMPARE(paths, listening ? (QStringList{ControlPath, SignaturePath}) : QStringList());
        const QByteArray log = readAll(folder.file(QStringLiteral("WUPDATE.LOG")));
        QVERIFY(log.contains(" update check started\n"));
        QVERIFY(log.contains(listening ? " no newer version\n" : " Connection refused\n"));
    }

    // Each download's deadline grows with its listed size, and stays a deadline a timer can hold.
    void downloadDeadline_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("deadlineMs");
        // Worked example: an empty size gets the 30 s floor. Each 32 KiB adds a second, so
        // 19634477 bytes add 19634477 × 1000 / 32768, which is 599196 ms.
        QTest::newRow("nothing listed") << qint64(0) << qint64(30000);
        QTest::newRow("32 KiB: one second more") << qint64(32 * 1024) << qint64(31000);
        QTest::newRow("19 MB program") << qint64(19634477) << qint64(30000 + 599196);
        // 3 TiB would need 3 × 2^25 s, over three years, so the result is capped at
        // DownloadLongestMs. The largest qint64 must reach the same cap without overflowing.
        QTest::newRow("3 TiB: over three years, capped") << (qint64(3) << 40) << TWebUpdate::DownloadLongestMs;
        QTest::newRow("largest size there is") << std::numeric_limits<qint64>::max() << TWebUpdate::DownloadLongestMs;
    }

    void downloadDeadline()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, deadlineMs);
        // Uses component()'s defaults for the floor and the rate, unlike startDownloadFails, which
        // overrides both.
        QCOMPARE(component()->downloadDeadlineMs(size), deadlineMs);
    }

    // An installed program: its folder belongs to the system's package manager. A newer version is still
    // announced, but no listed file is downloaded or replaced, whichever way the update is asked for.
    void installedProgramNotReplaced_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("check at start") << "start";
        QTest::newRow("wizard") << "wizard";
        QTest::newRow("download") << "download";
    }

    void installedProgramNotReplaced()
    {
        QFETCH(QString, way);
        const QString dataFolder = m_folder->filePath(QStringLiteral("dados"));
        QVERIFY(QDir().mkpath(dataFolder));
        writeFile(file(QStringLiteral("leia-me.txt")), "antigo");
        Published program{"quorvane.bin", "quorvane", "novo programa", true};
        Published readMe{"leia-me.txt", "leia-me.txt", "novo"};
        readMe.mandatory = false;
        publish(QStringLiteral("version=1.1"), {program, readMe}, QStringLiteral("Novidades"));
        auto update = component();
        // Marks the program as installed by the system: the newer version is announced, but no
        // listed file is fetched.
        update->SystemInstalled = true;
        const QString refusedText = QStringLiteral("Existe uma versão mais recente do Quorvane.\rO programa instalado "
                                                   "é actualizado pelo gestor de pacotes do sistema.");
        if (way == QLatin1String("start")) {
            // Given the data folder, DoUpdate still shows what's new and then the information box,
            // and returns Declined.
            QCOMPARE(update->DoUpdate(dataFolder), TWebUpdate::Outcome::Declined);
            QCOMPARE(m_dialogs->dialogsRun, QStringList{"WhatsNewDialog"});
        } else if (way == QLatin1String("wizard")) {
            runWizard(
                *update,
                [&](TWebUpdateWizardForm& form) {
                    form.button()->click();
                    QCOMPARE(form.page(), TWebUpdateWizardForm::VersionPage);
                    // The wizard shows the same information after the what's-new page and then
                    // closes.
                    form.button()->click(); // "Obter atualização"
                    form.button()->click(); // past "O que há de novo"
                    QVERIFY(!form.isVisible());
                },
                dataFolder);
        } else {
            // Going step by step: the data folder becomes the start folder, the control file is
            // fetched, and the download of both listed files is refused, with the program file
            // named as the reason.
            update->enterStartFolder(dataFolder);
            const TWebUpdate::Fetch fetch = update->fetchControlFile();
            QCOMPARE(fetch.status, TWebUpdate::Fetch::Status::Ok);
            QString error;
            QCOMPARE(update->download(fetch.control, {0, 1}, &error), TWebUpdate::Download::Failed);
            QCOMPARE(error,
                     QStringLiteral("\"quorvane\" fica na pasta do programa e não é substituído. O programa "
                                    "instalado é actualizado pelo gestor de pacotes do sistema."));
        }
        if (way != QLatin1String("download")) {
            QCOMPARE(m_dialogs->asked.size(), 1);
            QCOMPARE(m_dialogs->asked[0].caption, QStringLiteral("Informação"));
            QCOMPARE(m_dialogs->asked[0].text, refusedText);
            QCOMPARE(m_dialogs->asked[0].icon, Dialogs::Icon::Information);
        }
        // Only the signed control file was read: nothing listed in it was downloaded.
        QStringList paths = m_server->requestedPaths();
        paths.sort();
        QCOMPARE(paths, (QStringList{ControlPath, SignaturePath}));
        QCOMPARE(readAll(file(QStringLiteral("quorvane"))), QByteArray("old program"));
        QCOMPARE(readAll(file(QStringLiteral("leia-me.txt"))), QByteArray("antigo"));
        QVERIFY(!update->restartNeeded());
        // The program folder gains nothing, not even a log or a download folder.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"leia-me.txt", "quorvane"}));
        // The log and the download folder belong to the data folder.
        QVERIFY(readAll(QDir(dataFolder).filePath(QStringLiteral("WUPDATE.LOG"))).contains(" download refused: "));
        QVERIFY(!QFile::exists(QDir(dataFolder).filePath(QStringLiteral("wupdate.tmp"))));
    }

private:
    // The program folder sits in a folder of its own, so that a file escaping it would be seen.
    QString folder() const { return m_folder->filePath(QStringLiteral("programa")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }

    std::unique_ptr<TWebUpdate> component() const
    {
        // A fresh component on every call. Tests may change its fields afterwards, for example
        // URL, deadlines or PublicKey.
        auto update = std::make_unique<TWebUpdate>(m_server->url());
        update->ApplicationFile = file(QStringLiteral("quorvane"));
        // The version the wizard shows as current and the one that version-based control files are
        // compared with.
        update->CurrentVersion = QStringLiteral("1.0.0.0");
        update->UpdaterFolder = m_temp->path();
        update->PublicKey = m_publicKey;
        return update;
    }

    // Serves the control file, its signature and the files it lists; returns the control file.
    QByteArray publish(const QString& version, const QList<Published>& files = {}, const QString& whatsNew = {},
                       bool holdControlFile = false)
    {
        // Starts with a ';' comment line, which the parser must skip.
        QString ini = QStringLiteral("; Quorvane\n[version]\n") + version + QLatin1Char('\n');
        if (!whatsNew.isEmpty()) {
            ini += QStringLiteral("[whatsnew]\n") + whatsNew + QLatin1Char('\n');
        }
        ini += QStringLiteral("[files]\ncount=%1\n").arg(files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            const Published& f = files[i];
            // Sections are numbered from 1. Size and digest come from content, unless listedSha256
            // overrides the digest.
            ini += QStringLiteral("[file%1]\nsource=%2\ntarget=%3\nsize=%4\nsha256=%5\nmandatory=%6\nprogram=%7\n")
                       .arg(i + 1)
                       .arg(f.source, f.target)
                       .arg(f.content.size())
                       .arg(QString::fromLatin1(f.listedSha256.isEmpty() ? sha256(f.content) : f.listedSha256))
                       .arg(f.mandatory)
                       .arg(f.program);
            if (!f.description.isEmpty()) {
                ini += QStringLiteral("description=") + f.description + QLatin1Char('\n');
            }
            // Each listed file is served under /wuQuorvane/ by its source name, with served bytes
            // in place of content when set.
            m_server->serve(QStringLiteral("/wuQuorvane/") + f.source,
                            {200, f.served.isEmpty() ? f.content : f.served, f.cutAfter, f.held, f.trickleMs});
        }
        m_server->serve(ControlPath, {200, ini.toUtf8(), -1, holdControlFile});
        // Signs the exact UTF-8 bytes served above. A test that serves a changed control file must
        // sign it again, or it gets a mismatch.
        m_server->serve(SignaturePath, {200, SignControlFile(m_privateKey, ini.toUtf8())});
        return ini.toUtf8();
    }

    TWebUpdateWizard::Result runWizard(TWebUpdate& update, const std::function<void(TWebUpdateWizardForm&)>& script,
                                       const QString& startFolder = {})
    {
        // The script runs inside the dialog run, after checking the form's fixed size and empty
        // title. A failing check there returns only from the hook.
        m_dialogs->onExec = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TWebUpdateWizardForm&>(dialog);
            QCOMPARE(form.size(), QSize(474, 284));
            QCOMPARE(form.windowTitle(), QString());
            form.show();
            script(form);
        };
        TWebUpdateWizard wizard(update);
        return wizard.Execute(startFolder.isEmpty() ? folder() : startFolder);
    }

    // Runs check once the server holds a request, then lets the server answer.
    void whileServerHolds(const std::function<void()>& check, bool release = true)
    {
        // Polls every 5 ms, then runs check once, at the first sign of a held request. The timer
        // stops and is deleted after that first run.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, check, release] {
            if (m_server->heldCount() == 0) {
                return;
            }
            poll->deleteLater();
            poll->stop();
            check();
            // Without release the held request stays unanswered, so something else, such as
            // Cancel, must end the wait.
            if (release) {
                m_server->release();
            }
        });
        poll->start(5);
    }

    // Every file and folder under the program folder with its bytes, the log and the download folder aside.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        // Hidden and system entries count too, so a stray file of any kind changes the result.
        // Folders are recorded as "<folder>".
        QDirIterator it(folder(), QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(folder()).relativeFilePath(path);
            if (name != QLatin1String("WUPDATE.LOG") && !name.startsWith(QLatin1String("wupdate.tmp"))) {
                files.insert(name, QFileInfo(path).isDir() ? QByteArray("<folder>") : readAll(path));
            }
        }
        return files;
    }

    QList<Asked> errorBoxes() const
    {
        QList<Asked> errors;
        for (const auto& asked : m_dialogs->asked) {
            if (asked.icon == Dialogs::Icon::Error) {
                errors << asked;
            }
        }
        return errors;
    }

    // Runs the updater on a list of staged files, as the program leaves it, once the program has ended.
    void runUpdater(const QList<StagedFile>& files)
    {
        // The manifest is written into the download folder, where the program leaves it for the
        // updater.
        writeFile(file(QStringLiteral("wupdate.tmp/wupdate.lst")), WriteManifest(files));
        QProcess ended;
        // The process has ended before the updater starts, so the updater waits on a process id
        // that no longer runs.
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 pid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QProcess updater;
        // The program path passed does not exist, so starting the program again cannot succeed.
        updater.start(QStringLiteral(UPDATER_PATH),
                      {QString::number(pid), QStringLiteral("1"), file(QStringLiteral("no-program")),
                       file(QStringLiteral("wupdate.tmp"))});
        QVERIFY(updater.waitForFinished(60000));
    }

    bool logged(const QString& tail) const
    {
        const QStringList lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(tail); });
    }

    QStringList logLines() const
    {
        // With no log file, readAll's "<missing>" comes back as the only line, so logged() finds
        // no real entry.
        return QString::fromUtf8(readAll(file(QStringLiteral("WUPDATE.LOG"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static void setModified(const QString& path, const QDateTime& when)
    {
        QFile file(path);
        // setFileTime needs the file open, so it is opened for reading and writing without
        // changing its content.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QString m_startFolder;
    QByteArray m_privateKey;
    QByteArray m_publicKey;
    QByteArray m_otherPrivateKey;
    // The temporary folders and the server are replaced in each init. Deleting the old ones
    // removes the previous test's files and stops its server.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
