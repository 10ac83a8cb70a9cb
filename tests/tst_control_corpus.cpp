// Every file of the control-file fuzzer's corpus goes through the signature check and the parser with the fuzzer's
// own rules: signed-* files verify, valid-* files parse, invalid-* files are refused with a reason, and no file
// (including inputs the fuzzer found) breaks a rule.

#include "ControlFuzzCheck.h"

#include <QDir>
#include <QTest>

class TestControlCorpus : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(CONTROL_CORPUS_DIR));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY2(files.size() >= 6, qPrintable(dir.path()));
        for (const QString& name : files) {
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
        }
    }

    void check()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ControlFuzz::Result result = ControlFuzz::check(file.readAll());
        QVERIFY2(result.broken.isEmpty(), qPrintable(result.broken));
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(result.verified, name.startsWith(QLatin1String("signed-")));
        if (name.startsWith(QLatin1String("valid-"))) {
            QVERIFY(result.parsed);
        } else if (name.startsWith(QLatin1String("invalid-"))) {
            QVERIFY(!result.parsed);
        }
    }
};

QTEST_MAIN(TestControlCorpus)
#include "tst_control_corpus.moc"
