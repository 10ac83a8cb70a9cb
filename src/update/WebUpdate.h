#pragma once

#include "ControlFile.h"
#include "FileReplace.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The update component: reads the control file from the update server, compares versions, downloads and checks
// the files, unpacks cabinets, replaces what it can and hands the running program's files to the updater.
// Everything runs on the calling thread, which waits in a local event loop.
class TWebUpdate : public QObject
{
    Q_OBJECT

public:
    // The build's update server and the control file's place on it.
    static QUrl DefaultBaseUrl();
    static QUrl ControlFileUrl(const QUrl& baseUrl);
    // The publisher's key the build carries; empty when it names none.
    static QByteArray DefaultPublicKey();

    explicit TWebUpdate(const QUrl& baseUrl = DefaultBaseUrl(), QObject* parent = nullptr);
    ~TWebUpdate() override;

    QUrl URL;
    QString Agent = QStringLiteral("TWebUpdate");
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString DateSeparator = QStringLiteral("/");
    QString TimeFormat = QStringLiteral("hh:nn");
    QString TimeSeparator = QStringLiteral(":");
    bool ExtractCAB = true;
    bool Logging = true;
    QString LogFileName = QStringLiteral("WUPDATE.LOG");
    QString Signature = QStringLiteral("WebUpdate"); // kept for the control file; not checked
    QString TempDirectory = QStringLiteral("."); // downloads, relative to the current folder
    bool PostUpdateInfo = false;
    // The control file and its signature together, from the first request, however slowly the server sends.
    int ControlFileDeadlineMs = 10000;
    // Each download: the floor plus the time its listed size takes at the slowest rate still worth waiting for.
    int DownloadFloorMs = 30000;
    qint64 DownloadMinBytesPerSecond = 32 * 1024;
    // The longest any download may take, whatever size the control file lists.
    static constexpr qint64 DownloadLongestMs = 24 * 3600 * 1000;
    qint64 downloadDeadlineMs(qint64 size) const;
    // The update publisher's Ed25519 public key (32 bytes); empty: no control file can be verified.
    QByteArray PublicKey = DefaultPublicKey();

    // The running program: its file (date, size, name), its version, its process, and where its updater goes.
    QString ApplicationFile;
    QString CurrentVersion;
    qint64 ProcessId = 0;
    QString UpdaterFolder;
    // Installed by the system: the program folder belongs to the package manager, and every target lies in it.
    bool SystemInstalled = false;

    enum class Outcome {
        NoUpdate, // also: no control file on the server
        Failed,
        Declined,
        Updated, // files replaced; the program goes on
        RestartRequested, // the updater runs; the program must end now
    };
    // The check at start: the program's folder becomes the current folder; questions go through the dialogs.
    Outcome DoUpdate(const QString& startFolder);

    // The steps, for the wizard.
    struct Fetch
    {
        enum class Status {
            Ok,
            NoConnection, // the request could not be made at all
            NetworkError, // the server could not be reached, broke off, missed the deadline or answered 5xx
            NotFound, // the server answered without the control file
            Unverified, // a control file without a good signature, or too large: nothing in it is read
            Invalid, // the verified control file cannot be used
            Aborted, // cancelled, or the program is ending
        };
        Status status = Status::Aborted;
        QString error;
        ControlFile control;
    };
    void enterStartFolder(const QString& startFolder);
    // The check at start, begun early: logs its start and begins the fetch (see beginFetch). DoUpdate goes on
    // from there. Does nothing when a fetch is under way.
    void beginCheck(const QString& startFolder);
    // Starts fetching the control file and its signature without waiting: the program's start-up goes on (the
    // splash) while the server answers. fetchControlFile() then waits for this fetch instead of starting another.
    void beginFetch(const QString& startFolder);
    Fetch fetchControlFile();
    bool isNewer(const ControlFile& control) const;
    // The running program's file date; 1 January 1980 when it has none.
    QDateTime currentDate() const;
    static QDate NoDate() { return QDate(1980, 1, 1); }

    enum class Download {
        Done,
        Failed,
        Cancelled,
    };
    // Downloads the chosen files (indexes into control.files), checks each against its size and SHA-256, unpacks
    // cabinets and replaces the files that are not part of the running program. Nothing is replaced unless
    // every file arrived intact, and then all of them or none.
    Download download(const ControlFile& control, const QList<int>& chosen, QString* error);
    void cancel();
    // An installed program: tells the user that the package manager updates it, and refuses the download.
    bool refuseInstalledUpdate() const;
    // Files of the running program are waiting for the updater.
    bool restartNeeded() const { return m_restartNeeded; }
    // Unpacks the updater from the program's resources into a folder of its own and starts it.
    bool startUpdater(QString* error);

    void log(const QString& text) const;
    QString stagingFolder() const;

    // The system's short date, and the time when given: how versions are shown.
    static QString DateText(const QDate& date, const QTime& time = {});

signals:
    void fileStarted(int index, const QString& description);
    void fileProgress(qint64 received, qint64 total);
    void totalProgress(qint64 received, qint64 total);

private:
    bool waitFor(QNetworkReply* reply);
    void readControlFile();
    void readSignature();
    Fetch finishFetch();
    QString qtDateFormat() const;
    QString qtTimeFormat() const;
    void showWhatsNew(const QString& text);
    bool askYes(const QString& text);

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    // The fetch of the control file and its signature, possibly started before it is waited for.
    struct PendingFetch;
    std::unique_ptr<PendingFetch> m_fetch;
    QString m_folder;
    bool m_cancelled = false;
    bool m_restartNeeded = false;
};

// Text starting with this marker is shown as rich text (HTML).
bool IsRichWhatsNew(const QString& text);
