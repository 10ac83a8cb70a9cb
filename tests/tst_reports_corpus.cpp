// Every file of the saved-report fuzzer's corpus goes through the loader: valid-* files load, invalid-* files are
// refused with a message, and no file (including inputs the fuzzer found) crashes it.

#include "ReportWriters.h"

#include <QDir>
#include <QTest>

class TestQrpCorpus : public QObject
{
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(QRP_CORPUS_DIR));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY2(files.size() >= 6, qPrintable(dir.path()));
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void load()
    {
        QFETCH(QString, path);
        const QString name = QFileInfo(path).fileName();
        QString error;
        const std::optional<ReportDocument> document = LoadQrp(path, &error);
        if (name.startsWith(QStringLiteral("valid-"))) {
            QVERIFY2(document, qPrintable(error));
            QCOMPARE(LoadQrp(QrpBytes(*document)), document);
        } else if (name.startsWith(QStringLiteral("invalid-"))) {
            QVERIFY(!document);
        }
        if (!document)
            QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestQrpCorpus)
#include "tst_reports_corpus.moc"
