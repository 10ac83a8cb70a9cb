/*
 * Checks the update server for a newer version and installs it. The control file and its .sig are
 * fetched in parallel under one deadline by beginFetch, readControlFile and readSignature.
 * fetchControlFile waits for them in a local event loop, and finishFetch judges the answers,
 * parsing the control file only after its signature verifies. DoUpdate strings the steps together:
 * compare with the running program, show what is new, ask, then download and hash-check every
 * listed file into the staging folder. It replaces what can be replaced at once, and for files of
 * the running program it writes a manifest and starts the bundled updater. cancel() shares
 * m_fetch, m_reply and m_cancelled to abort whichever request is pending.
 */
#include "WebUpdate.h"

#include "Cabinet.h"
#include "ControlSignature.h"
#include "DateText.h"
#include "Dialogs.h"
#include "Version.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>

#ifndef QUORVANE_UPDATE_URL
#define QUORVANE_UPDATE_URL "http://actualizacoes.quorvane.pt"
#endif
#ifndef QUORVANE_UPDATE_KEY
#define QUORVANE_UPDATE_KEY ""
#endif

Q_LOGGING_CATEGORY(lcUpdate, "quorvane.update", QtInfoMsg)

namespace {

// Appended to the path of the base address by ControlFileUrl.
const QString ControlFilePath = QStringLiteral("/wuQuorvane/Quorvane.INF");
const QString DownloadFailedText = QStringLiteral("Falha no download da atualização");
const QString AskDownloadText = QStringLiteral("Download update files ?");
const QString AskShutdownText = QStringLiteral("Shutdown application to update executable files ?");
const QString PackageManagerText
    = QStringLiteral("O programa instalado é actualizado pelo gestor de pacotes do sistema.");
// The technical reason goes to the log; the user is told what it means.
const QString UnverifiedText = QStringLiteral("A actualização oferecida pelo servidor não pôde ser verificada e não "
                                              "foi usada.\rO motivo está registado no ficheiro %1.");
const QString ServerFailedText = QStringLiteral("O servidor de actualizações respondeu com uma falha: %1 %2");
// A signature is 64 bytes; anything much longer is not one.
constexpr qint64 MaxSignatureBytes = 1024;

// The system's proxy settings for the update server; a server on this machine is always reached directly.
class UpdateProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback()) {
            return {QNetworkProxy::NoProxy};
        }
        return systemProxyForQuery(query);
    }
};

// What went wrong with a request, as the system words it. A request that stopped answering was ended by the
// transfer timeout, which Qt reports as a cancellation.
QString failureText(QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        return qt_error_string(ETIMEDOUT);
    }
    return reply->errorString();
}

bool isHttp(const QUrl& url)
{
    // An invalid address, or any scheme other than http and https (for example file), is refused.
    // A control file therefore cannot send a download to a local path.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

QUrl TWebUpdate::DefaultBaseUrl()
{
    return QUrl(QStringLiteral(QUORVANE_UPDATE_URL));
}

QByteArray TWebUpdate::DefaultPublicKey()
{
    return UpdateKeyFromHex(QByteArrayLiteral(QUORVANE_UPDATE_KEY));
}

QUrl TWebUpdate::ControlFileUrl(const QUrl& baseUrl)
{
    // Trailing slashes are chopped first, so the fixed path is not doubled. A base path "/up//"
    // becomes "/up/wuQuorvane/Quorvane.INF", and an empty base path gives
    // "/wuQuorvane/Quorvane.INF".
    QUrl url = baseUrl;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + ControlFilePath);
    return url;
}

bool IsRichWhatsNew(const QString& text)
{
    // Leading whitespace is ignored and case does not matter, so "  <HTML>" counts as rich text.
    return text.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
}

// URL holds the control file's own address, not the base. Download sources are resolved against
// it.
TWebUpdate::TWebUpdate(const QUrl& baseUrl, QObject* parent)
    : QObject(parent)
    , URL(ControlFileUrl(baseUrl))
    , ApplicationFile(QCoreApplication::applicationFilePath())
    , CurrentVersion(VersionText())
    , ProcessId(QCoreApplication::applicationPid())
    , UpdaterFolder(QDir::tempPath())
    , m_network(new QNetworkAccessManager(this))
{
    // The network manager takes ownership of the factory.
    m_network->setProxyFactory(new UpdateProxyFactory);
}

// The state of one control-file fetch, alive from beginFetch until fetchControlFile resets it. The
// QPointers become null if a reply is deleted, and finished() treats a null reply as finished.
struct TWebUpdate::PendingFetch
{
    QPointer<QNetworkReply> control;
    QPointer<QNetworkReply> signature;
    QByteArray controlBytes;
    QByteArray signatureBytes;
    bool controlTooLarge = false;
    bool signatureTooLarge = false;
    bool timedOut = false;
    bool started = false; // false: the address was no HTTP address, nothing was asked
    QTimer deadline;

    bool finished() const { return (!control || control->isFinished()) && (!signature || signature->isFinished()); }
    void abort()
    {
        // Only replies still running are aborted; aborting one makes it emit finished, which ends
        // any waiting loop.
        for (QNetworkReply* reply : {control.data(), signature.data()}) {
            if (reply && !reply->isFinished()) {
                reply->abort();
            }
        }
    }
};

TWebUpdate::~TWebUpdate()
{
    if (m_fetch) {
        m_fetch->abort();
    }
}

// Every line goes to the logging category. It also goes to the log file when Logging is set, which
// lies in the start folder once one is known.
void TWebUpdate::log(const QString& text) const
{
    qCInfo(lcUpdate).noquote() << text;
    if (Logging) {
        // Before the check proper the program's folder need not be the current folder yet.
        const QDir folder = m_folder.isEmpty() ? QDir::current() : QDir(m_folder);
        AppendUpdateLog(folder.absoluteFilePath(LogFileName), text);
    }
}

QString TWebUpdate::stagingFolder() const
{
    // Built from the current folder, which enterStartFolder sets. The same path is later handed to
    // the updater.
    return QDir(QDir::current().absoluteFilePath(TempDirectory)).absoluteFilePath(QStringLiteral("wupdate.tmp"));
}

QString TWebUpdate::qtDateFormat() const
{
    // "mm" is the month in a date format; "/" stands for the date separator.
    QString format = DateFormat;
    // Every 'm' is replaced, not only "mm". With separator "." the format "dd/mm/yyyy" becomes
    // "dd.MM.yyyy".
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    format.replace(QLatin1Char('/'), DateSeparator);
    return format;
}

QString TWebUpdate::qtTimeFormat() const
{
    // "nn" is the minutes; ":" stands for the time separator.
    QString format = TimeFormat;
    // Every 'n' becomes 'm'. With separator "." the format "hh:nn" becomes "hh.mm".
    format.replace(QLatin1Char('n'), QLatin1Char('m'));
    format.replace(QLatin1Char(':'), TimeSeparator);
    return format;
}

QString TWebUpdate::DateText(const QDate& date, const QTime& time)
{
    QString text = ShortDateText(date);
    // An invalid time means the control file gave none, and only the date is shown.
    if (time.isValid()) {
        text += QLatin1Char(' ') + QLocale().toString(time, QLocale::ShortFormat);
    }
    return text;
}

void TWebUpdate::enterStartFolder(const QString& startFolder)
{
    m_folder = QDir(startFolder).absolutePath();
    // Changing the current folder makes stagingFolder and other relative names resolve inside the
    // program folder.
    QDir::setCurrent(m_folder);
}

bool TWebUpdate::waitFor(QNetworkReply* reply)
{
    // m_reply is set while waiting, so cancel() can abort this request from a slot run by the
    // loop.
    m_reply = reply;
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The loop also ends when the program is told to end; the request goes with it.
    if (!reply->isFinished()) {
        m_cancelled = true;
        reply->abort();
    }
    m_reply = nullptr;
    // A cancel() call made during the wait also gives false, because it set m_cancelled before
    // aborting the reply.
    return !m_cancelled;
}

void TWebUpdate::cancel()
{
    // The flag is read by the waiting code after its loop ends. The aborts make the replies
    // finish, and that is what ends those loops.
    m_cancelled = true;
    if (m_reply) {
        m_reply->abort();
    }
    if (m_fetch) {
        m_fetch->abort();
    }
}

void TWebUpdate::beginCheck(const QString& startFolder)
{
    // A fetch already running is left alone, and so is its start folder.
    if (m_fetch) {
        return;
    }
    m_folder = QDir(startFolder).absolutePath();
    log(QStringLiteral("update check started"));
    beginFetch(startFolder);
}

void TWebUpdate::beginFetch(const QString& startFolder)
{
    if (m_fetch) {
        return;
    }
    m_folder = QDir(startFolder).absolutePath();
    // The fetch object exists even for a non-HTTP address, so finishFetch can report NoConnection.
    // In that case started stays false and no request is sent.
    m_fetch = std::make_unique<PendingFetch>();
    log(QStringLiteral("reading %1").arg(URL.toString()));
    if (!isHttp(URL)) {
        return;
    }
    m_fetch->started = true;
    QUrl signatureUrl = URL;
    // The signature's address is the control file's path with ".sig" appended.
    signatureUrl.setPath(URL.path() + QStringLiteral(".sig"));
    auto get = [this](const QUrl& url) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
        return m_network->get(request);
    };
    PendingFetch& fetch = *m_fetch;
    fetch.control = get(URL);
    fetch.signature = get(signatureUrl);
    // The bodies are collected as they arrive, so the size limits take effect before a whole
    // oversized body is buffered.
    connect(fetch.control, &QNetworkReply::readyRead, this, &TWebUpdate::readControlFile);
    connect(fetch.signature, &QNetworkReply::readyRead, this, &TWebUpdate::readSignature);
    // Without a control file there is nothing to verify: a missing one stays silent and a failing server is told at
    // once, however long the signature would take.
    connect(fetch.control, &QNetworkReply::finished, this, [this] {
        QNetworkReply* control = m_fetch->control;
        QNetworkReply* signature = m_fetch->signature;
        const int status = control->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 4xx or 5xx answer is counted as a failure here, just like a network error. Only an
        // unfinished signature request is aborted.
        if ((control->error() != QNetworkReply::NoError || status >= 400) && signature && !signature->isFinished()) {
            signature->abort();
        }
    });
    // One deadline for both, from the first request: a server that trickles gets no more time than a silent one.
    fetch.deadline.setSingleShot(true);
    connect(&fetch.deadline, &QTimer::timeout, this, [this] {
        m_fetch->timedOut = true;
        m_fetch->abort();
    });
    // The timer lives in PendingFetch, so resetting m_fetch stops it as well.
    fetch.deadline.start(ControlFileDeadlineMs);
}

void TWebUpdate::readControlFile()
{
    PendingFetch& fetch = *m_fetch;
    fetch.controlBytes += fetch.control->readAll();
    // A missing Content-Length reads as 0. An announced length over the limit aborts before the
    // body arrives; a 2 MiB announcement is refused at once.
    const qint64 announced = fetch.control->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (fetch.controlBytes.size() > ControlFile::MaxBytes || announced > ControlFile::MaxBytes) {
        fetch.controlTooLarge = true;
        // Both requests are aborted, because a control file that is too large cannot be used
        // whatever its signature says.
        fetch.abort();
    }
}

void TWebUpdate::readSignature()
{
    PendingFetch& fetch = *m_fetch;
    fetch.signatureBytes += fetch.signature->readAll();
    if (fetch.signatureBytes.size() > MaxSignatureBytes) {
        fetch.signatureTooLarge = true;
        // Only the signature request is aborted. finishFetch then reports the control file as
        // unverified.
        fetch.signature->abort();
    }
}

TWebUpdate::Fetch TWebUpdate::fetchControlFile()
{
    m_cancelled = false;
    if (!m_fetch) {
        // This covers a caller that never called beginCheck: the fetch starts here, in the known
        // start folder or else the current folder.
        beginFetch(m_folder.isEmpty() ? QDir::currentPath() : m_folder);
    }
    if (m_fetch->started && !m_fetch->finished()) {
        QEventLoop loop;
        for (QNetworkReply* reply : {m_fetch->control.data(), m_fetch->signature.data()}) {
            // The loop quits only when both replies are done, whichever finishes last.
            connect(reply, &QNetworkReply::finished, &loop, [this, &loop] {
                if (m_fetch->finished()) {
                    loop.quit();
                }
            });
        }
        loop.exec();
        // The loop also ends when the program is told to end; the requests go with it.
        if (!m_fetch->finished()) {
            m_cancelled = true;
            m_fetch->abort();
        }
    }
    const Fetch result = finishFetch();
    // Resetting m_fetch lets the next check start a new fetch.
    m_fetch.reset();
    log(result.status == Fetch::Status::Ok ? QStringLiteral("control file read") : result.error);
    return result;
}

TWebUpdate::Fetch TWebUpdate::finishFetch()
{
    Fetch result;
    PendingFetch& fetch = *m_fetch;
    fetch.deadline.stop();
    auto finish = [&result](Fetch::Status status, const QString& error) {
        result.status = status;
        result.error = error;
        return result;
    };
    if (!fetch.started) {
        return finish(Fetch::Status::NoConnection, QStringLiteral("%1 is not an HTTP address").arg(URL.toString()));
    }
    QNetworkReply* control = fetch.control;
    QNetworkReply* signature = fetch.signature;
    // Freed only once control returns to the event loop, so both replies are still read below.
    control->deleteLater();
    signature->deleteLater();
    // Order matters: each of the flags below ended in an abort, and the reply then reports a
    // cancellation, so the flags are read before the reply's own error.
    if (m_cancelled) {
        return finish(Fetch::Status::Aborted, QStringLiteral("cancelled"));
    }
    if (fetch.controlTooLarge) {
        return finish(Fetch::Status::Unverified,
                      QStringLiteral("the control file is larger than %1 bytes").arg(ControlFile::MaxBytes));
    }
    if (fetch.timedOut) {
        return finish(Fetch::Status::NetworkError, qt_error_string(ETIMEDOUT));
    }
    const int status = control->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = control->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // An unsupported scheme or operation, for example after a redirect, means the server cannot be
    // reached this way at all.
    if (control->error() == QNetworkReply::ProtocolUnknownError
        || control->error() == QNetworkReply::ProtocolInvalidOperationError) {
        return finish(Fetch::Status::NoConnection, control->errorString());
    }
    // A server in trouble, or a proxy that could not reach it, is no missing control file.
    if (status >= 500) {
        return finish(Fetch::Status::NetworkError, ServerFailedText.arg(status).arg(reason));
    }
    // A 4xx answer or missing content is NotFound, which DoUpdate treats as no update and keeps
    // silent about.
    if (status >= 400 || control->error() == QNetworkReply::ContentNotFoundError) {
        return finish(Fetch::Status::NotFound, QStringLiteral("the server answered %1").arg(status));
    }
    if (control->error() != QNetworkReply::NoError) {
        return finish(Fetch::Status::NetworkError, failureText(control));
    }
    // Picks up whatever arrived after the last readyRead.
    fetch.controlBytes += control->readAll();

    // Nothing of the control file is read before its signature is found good.
    const int signatureStatus = signature->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a 5xx answer for the signature counts as a network error. A missing signature, by
    // contrast, makes the control file unverified.
    if (signatureStatus >= 500) {
        return finish(Fetch::Status::NetworkError,
                      ServerFailedText.arg(signatureStatus)
                          .arg(signature->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    }
    QString why;
    if (fetch.signatureTooLarge) {
        why = QStringLiteral("the signature is larger than %1 bytes").arg(MaxSignatureBytes);
    } else if (signatureStatus >= 400 || signature->error() == QNetworkReply::ContentNotFoundError) {
        why = QStringLiteral("the server has no signature (%1)").arg(signatureStatus);
    } else if (signature->error() != QNetworkReply::NoError) {
        return finish(Fetch::Status::NetworkError, failureText(signature));
    } else {
        fetch.signatureBytes += signature->readAll();
        // The return value is not needed, because every refusal fills why. An empty why therefore
        // means the signature matched.
        VerifyControlSignature(fetch.controlBytes, fetch.signatureBytes, PublicKey, &why);
    }
    if (!why.isEmpty()) {
        return finish(Fetch::Status::Unverified, QStringLiteral("control file not verified: ") + why);
    }
    log(QStringLiteral("control file signature verified"));
    QString error;
    // The control file's dates and times are read with the translated Qt formats.
    if (!ControlFile::parse(fetch.controlBytes, qtDateFormat(), qtTimeFormat(), result.control, &error)) {
        return finish(Fetch::Status::Invalid, QStringLiteral("control file refused: ") + error);
    }
    result.status = Fetch::Status::Ok;
    return result;
}

QDateTime TWebUpdate::currentDate() const
{
    const QFileInfo file(ApplicationFile);
    // When the program file cannot be found, its date is NoDate() at midnight.
    return file.exists() ? file.lastModified() : QDateTime(NoDate(), QTime(0, 0));
}

bool TWebUpdate::isNewer(const ControlFile& control) const
{
    switch (control.kind) {
    case ControlFile::Kind::Date: {
        const QDateTime current = currentDate();
        // Without a time only the dates are compared, so an offer dated the same day as the
        // program file is not newer.
        return control.time.isValid() ? QDateTime(control.date, control.time) > current : control.date > current.date();
    }
    case ControlFile::Kind::Version:
        // A running version that is not valid version text is compared as "0", so any offered
        // version above zero is newer.
        return CompareVersions(control.version, IsVersionText(CurrentVersion) ? CurrentVersion : QStringLiteral("0"))
            > 0;
    case ControlFile::Kind::Size:
        return QFileInfo(ApplicationFile).size() != control.size;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

TWebUpdate::Download TWebUpdate::download(const ControlFile& control, const QList<int>& chosen, QString* error)
{
    m_cancelled = false;
    m_restartNeeded = false;
    // An installed program refuses any non-empty choice and names the first chosen file in its
    // message. An empty choice goes on.
    if (SystemInstalled && !chosen.isEmpty()) {
        const QString text = QStringLiteral("\"%1\" fica na pasta do programa e não é substituído. ")
                                 .arg(control.files.at(chosen.first()).target)
            + PackageManagerText;
        log(QStringLiteral("download refused: ") + text);
        if (error) {
            *error = text;
        }
        return Download::Failed;
    }
    const QString staging = stagingFolder();
    // The staging folder is cleared first. This also drops files and a manifest that were waiting
    // for an updater that was never started.
    QDir(staging).removeRecursively();
    auto fail = [&](const QString& text) {
        log(QStringLiteral("download failed: ") + text);
        if (error) {
            *error = text;
        }
        QDir(staging).removeRecursively();
        return Download::Failed;
    };
    if (!QDir().mkpath(staging)) {
        return fail(QStringLiteral("cannot create %1").arg(staging));
    }
    // The running program's name relative to the program folder. A target equal to it must wait
    // for the updater.
    const QString programName = QDir(m_folder).relativeFilePath(ApplicationFile);

    qint64 total = 0;
    for (int index : chosen) {
        // Negative listed sizes count as zero toward the total progress.
        total += qMax<qint64>(control.files.at(index).size, 0);
    }
    qint64 done = 0;
    QList<StagedFile> now; // replaced at once
    QList<StagedFile> later; // part of the running program: the updater replaces them after it ends
    auto stage = [&](const StagedFile& file, bool program) { (program ? later : now).append(file); };
    for (int index : chosen) {
        const UpdateFile& file = control.files.at(index);
        // A relative source resolves against the control file's address.
        const QUrl source = URL.resolved(QUrl(file.source));
        if (!isHttp(source)) {
            return fail(QStringLiteral("%1 is not an HTTP address").arg(source.toString()));
        }
        // A ".cab" source is unpacked only when ExtractCAB is set. Otherwise it is staged as the
        // file itself.
        const bool cabinet = ExtractCAB && file.source.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive);
        // A cabinet with an empty target unpacks into the program folder itself.
        if (!cabinet && file.target.isEmpty()) {
            return fail(QStringLiteral("%1 has no target name").arg(file.source));
        }
        emit fileStarted(index, file.description);
        log(QStringLiteral("downloading %1").arg(source.toString()));
        // The download is stored under its index in the list, so no name from the server becomes a
        // path in the staging folder.
        const QString path = QDir(staging).filePath(QString::number(index));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            return fail(QStringLiteral("cannot write %1").arg(path));
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 received = 0;
        bool tooLong = false;
        bool writeFailed = false;
        bool timedOut = false;
        QNetworkRequest request(source);
        request.setHeader(QNetworkRequest::UserAgentHeader, Agent);
        QNetworkReply* reply = m_network->get(request);
        // The lambda captures locals by reference. It is disconnected before they go out of scope.
        connect(reply, &QNetworkReply::readyRead, this, [&] {
            const QByteArray chunk = reply->readAll();
            received += chunk.size();
            // A server that sends more than the listed size is not sending the listed file.
            if (received > file.size) {
                tooLong = true;
                reply->abort();
                return;
            }
            hash.addData(chunk);
            if (out.write(chunk) != chunk.size()) {
                writeFailed = true;
                reply->abort();
                return;
            }
            emit fileProgress(received, file.size);
            emit totalProgress(done + received, total);
        });
        const qint64 deadlineMs = downloadDeadlineMs(file.size);
        QTimer deadline;
        deadline.setSingleShot(true);
        // The reply is the context object, so the timeout lambda cannot run once the reply is
        // gone.
        connect(&deadline, &QTimer::timeout, reply, [&] {
            timedOut = true;
            reply->abort();
        });
        deadline.start(std::chrono::milliseconds(deadlineMs));
        const bool finished = waitFor(reply);
        deadline.stop();
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
        // A failed final flush counts as a write failure too.
        writeFailed = !out.flush() || writeFailed;
        out.close();
        if (!finished) {
            log(QStringLiteral("download cancelled"));
            // A cancelled download removes everything staged so far and returns without a message.
            QDir(staging).removeRecursively();
            return Download::Cancelled;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // tooLong, writeFailed and timedOut are each checked before the reply's error, because
        // each of them aborted the reply and left only a cancellation there.
        if (tooLong) {
            return fail(QStringLiteral("%1 is larger than %2 bytes").arg(file.source).arg(file.size));
        }
        if (writeFailed) {
            return fail(QStringLiteral("cannot write %1").arg(path));
        }
        if (timedOut) {
            return fail(QStringLiteral("%1 did not arrive within %2 s").arg(file.source).arg(deadlineMs / 1000));
        }
        if (reply->error() != QNetworkReply::NoError) {
            return fail(QStringLiteral("%1: %2").arg(file.source, failureText(reply)));
        }
        // Only 200 is accepted, so a 204 or 206 answer fails even when the body length matches.
        if (status != 200) {
            return fail(QStringLiteral("%1: the server answered %2").arg(file.source).arg(status));
        }
        // This catches a body shorter than the listed size; a longer one was already cut off.
        if (received != file.size) {
            return fail(QStringLiteral("%1 has %2 bytes, not %3").arg(file.source).arg(received).arg(file.size));
        }
        // The digest is compared as lower-case hex, byte for byte with the listed value.
        if (hash.result().toHex() != file.sha256) {
            return fail(QStringLiteral("%1 does not match its SHA-256").arg(file.source));
        }
        done += received;
        emit totalProgress(done, total);

        if (!cabinet) {
            // Files marked as program files, and the running program itself, go to the updater's
            // list.
            const bool program = file.program || file.target == programName;
            stage({path, file.target, program}, program);
            continue;
        }
        const QString unpacked = path + QStringLiteral(".d");
        QList<CabinetEntry> entries;
        QString cabError;
        // Each cabinet unpacks into its own folder beside its download, named after its index plus
        // ".d".
        if (!QDir().mkpath(unpacked) || !ExtractCabinet(path, unpacked, entries, &cabError)) {
            return fail(QStringLiteral("%1: %2").arg(file.source, cabError));
        }
        for (const CabinetEntry& entry : entries) {
            // Each entry name is placed under the cabinet's target and then canonicalised. For
            // target "lib" and entry "x.dll" the result is "lib/x.dll".
            const QString target
                = CanonicalTargetName(file.target.isEmpty() ? entry.name : file.target + QLatin1Char('/') + entry.name);
            // A refused name comes back null, and null reads as empty. The folder itself is not
            // allowed here, so no accepted entry gives "".
            if (target.isEmpty()) {
                return fail(QStringLiteral("%1: entry \"%2\" is refused").arg(file.source, entry.name));
            }
            log(QStringLiteral("unpacked %1").arg(target));
            const bool program = file.program || target == programName;
            // Program files are staged as executable whatever the cabinet says.
            stage({entry.path, target, program || entry.executable}, program);
        }
    }

    // Every file is here and checked. The targets of both steps (now, and by the updater later) are checked together
    // before anything is touched, so a conflict between them fails the update as a whole; any further rule on where
    // an update may write belongs beside this check.
    QString replaceError;
    if (!CheckTargets(m_folder, now + later, &replaceError)) {
        return fail(replaceError);
    }
    if (!later.isEmpty()) {
        // The manifest is written before any file is replaced, so a failure here leaves the
        // program folder untouched.
        QFile manifest(QDir(staging).filePath(QStringLiteral("wupdate.lst")));
        if (!manifest.open(QIODevice::WriteOnly) || manifest.write(WriteManifest(later)) < 0 || !manifest.flush()) {
            return fail(QStringLiteral("cannot write %1").arg(manifest.fileName()));
        }
    }
    // ReplaceFiles checks the immediate targets once more before it touches them.
    if (!ReplaceFiles(m_folder, now, &replaceError)) {
        return fail(replaceError + QStringLiteral("; every file was left as it was"));
    }
    for (const StagedFile& file : now) {
        log(QStringLiteral("replaced %1").arg(file.target));
    }
    // When files wait for the updater, the staging folder stays, because it holds them and the
    // manifest.
    if (later.isEmpty()) {
        QDir(staging).removeRecursively();
    } else {
        for (const StagedFile& file : later) {
            log(QStringLiteral("%1 waits for the updater").arg(file.target));
        }
        m_restartNeeded = true;
    }
    return Download::Done;
}

qint64 TWebUpdate::downloadDeadlineMs(qint64 size) const
{
    // Divided first, so no listed size overflows; capped, since a timer holds at most about 24 days.
    const qint64 rate = qMax<qint64>(DownloadMinBytesPerSecond, 1);
    // Example with a rate of 1000 bytes per second and a size of 2500: 2500 / 1000 * 1000 = 2000,
    // plus 500 * 1000 / 1000 = 500, which gives 2500 ms before the floor is added.
    const qint64 sizeMs = size / rate * 1000 + size % rate * 1000 / rate;
    return qMin(DownloadFloorMs + sizeMs, DownloadLongestMs);
}

bool TWebUpdate::startUpdater(QString* error)
{
    auto fail = [&](const QString& text) {
        log(QStringLiteral("updater not started: ") + text);
        if (error) {
            *error = text;
        }
        return false;
    };
    // A folder of its own in the temporary folder: fixed names there could be planted by someone else.
    QTemporaryDir dir(QDir(UpdaterFolder).filePath(QStringLiteral("wuQuorvane-XXXXXX")));
    if (!dir.isValid()) {
        return fail(dir.errorString());
    }
    const QString cabinet = dir.filePath(QStringLiteral("wusetup.cab"));
    // The updater ships as a cabinet inside the program's Qt resources.
    QFile resource(QStringLiteral(":/update/UPD"));
    QFile archive(cabinet);
    if (!resource.open(QIODevice::ReadOnly) || !archive.open(QIODevice::WriteOnly)
        || archive.write(resource.readAll()) != resource.size()) {
        return fail(QStringLiteral("cannot write %1").arg(cabinet));
    }
    archive.close();
    const QString unpacked = dir.filePath(QStringLiteral("cab"));
    QList<CabinetEntry> entries;
    QString cabError;
    if (!QDir().mkpath(unpacked) || !ExtractCabinet(cabinet, unpacked, entries, &cabError)) {
        return fail(cabError);
    }
    const QString updater = dir.filePath(QStringLiteral("upd.exe"));
    for (const CabinetEntry& entry : entries) {
        if (entry.name == QLatin1String("upd.exe")) {
            // upd.exe is moved out before the unpacked folder is removed along with every other
            // entry.
            QFile::rename(entry.path, updater);
        }
    }
    QDir(unpacked).removeRecursively();
    QFile::remove(cabinet);
    // Setting permissions fails when the file does not exist, hence the message about a missing
    // upd.exe.
    if (!QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return fail(QStringLiteral("no upd.exe in the updater archive"));
    }
    // The order is process id, logging flag, program path and staging folder, the folder where the
    // manifest waits.
    const QStringList arguments{QString::number(ProcessId), Logging ? QStringLiteral("1") : QStringLiteral("0"),
                                QFileInfo(ApplicationFile).absoluteFilePath(), stagingFolder()};
    // The updater runs detached, in the program folder, and outlives this process.
    if (!QProcess::startDetached(updater, arguments, m_folder)) {
        return fail(QStringLiteral("cannot start %1").arg(updater));
    }
    // The folder is kept only once the updater has started. On every earlier failure QTemporaryDir
    // removes it.
    dir.setAutoRemove(false); // the updater removes its folder when it is done
    log(QStringLiteral("updater started: %1 %2").arg(updater, arguments.join(QLatin1Char(' '))));
    return true;
}

bool TWebUpdate::refuseInstalledUpdate() const
{
    if (!SystemInstalled) {
        return false;
    }
    log(QStringLiteral("download refused: the package manager updates the installed program"));
    // This is only an information message; nothing is downloaded.
    Dialogs::current().message(QStringLiteral("Informação"),
                               QStringLiteral("Existe uma versão mais recente do Quorvane.\r") + PackageManagerText,
                               Dialogs::Icon::Information);
    return true;
}

bool TWebUpdate::askYes(const QString& text)
{
    // True only when the answer is Sim.
    return Dialogs::current().ask(QStringLiteral("Atenção"), text, Dialogs::Icon::Question,
                                  {Dialogs::Button::Sim, Dialogs::Button::Nao}, 0)
        == Dialogs::Button::Sim;
}

void TWebUpdate::showWhatsNew(const QString& text)
{
    // At start the main window is not shown yet: the dialog then stands alone, centred on the screen.
    auto* owner = qobject_cast<QWidget*>(parent());
    // The dialog and its widgets live on the stack, and the layout, view and buttons are owned by
    // it.
    QDialog dialog(owner && owner->isVisible() ? owner : nullptr);
    dialog.setObjectName(QStringLiteral("WhatsNewDialog"));
    dialog.setWindowTitle(QStringLiteral("O que há de novo"));
    dialog.resize(460, 320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTextBrowser(&dialog);
    view->setObjectName(QStringLiteral("WhatsNewText"));
    // Rich text is shown as HTML, and anything else as plain text.
    if (IsRichWhatsNew(text)) {
        view->setHtml(text);
    } else {
        view->setPlainText(text);
    }
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Entendido"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    Dialogs::current().exec(dialog);
}

TWebUpdate::Outcome TWebUpdate::DoUpdate(const QString& startFolder)
{
    enterStartFolder(startFolder);
    // beginCheck is ignored when a fetch is already running; fetchControlFile then waits for that
    // one.
    beginCheck(startFolder);
    const Fetch fetch = fetchControlFile();
    switch (fetch.status) {
    case Fetch::Status::Ok:
        break;
    case Fetch::Status::NoConnection:
    case Fetch::Status::NetworkError:
        Dialogs::current().error(fetch.error);
        return Outcome::Failed;
    case Fetch::Status::Unverified:
        // Whoever answers for the server may be someone else: the user is told, nothing is offered.
        Dialogs::current().error(UnverifiedText.arg(LogFileName));
        return Outcome::Failed;
    case Fetch::Status::NotFound:
    case Fetch::Status::Invalid:
        // The server is there but offers nothing usable; the user can do nothing about it.
        return Outcome::NoUpdate;
    case Fetch::Status::Aborted:
        return Outcome::Failed;
    }
    const ControlFile& control = fetch.control;
    if (!isNewer(control)) {
        log(QStringLiteral("no newer version"));
        return Outcome::NoUpdate;
    }
    log(QStringLiteral("newer version found"));
    // What is new is shown even when no files are listed, and before the user is asked anything.
    if (!control.whatsNew.isEmpty()) {
        showWhatsNew(control.whatsNew);
    }
    if (control.files.isEmpty()) {
        log(QStringLiteral("no file to update"));
        return Outcome::NoUpdate;
    }
    // An installed program tells the user once and reports the update as declined.
    if (refuseInstalledUpdate()) {
        return Outcome::Declined;
    }
    if (!askYes(AskDownloadText)) {
        log(QStringLiteral("download declined"));
        return Outcome::Declined;
    }
    // Every listed file is chosen; DoUpdate offers no choice by file.
    QList<int> all;
    for (int i = 0; i < control.files.size(); ++i) {
        all << i;
    }
    QString error;
    switch (download(control, all, &error)) {
    case Download::Done:
        break;
    case Download::Cancelled:
        return Outcome::Failed;
    case Download::Failed:
        Dialogs::current().message(QApplication::applicationDisplayName(),
                                   DownloadFailedText + QLatin1Char('\r') + error, Dialogs::Icon::Error);
        return Outcome::Failed;
    }
    // Without files for the running program, everything was replaced already and no restart is
    // needed.
    if (!m_restartNeeded) {
        log(QStringLiteral("update complete"));
        return Outcome::Updated;
    }
    if (!askYes(AskShutdownText)) {
        // The waiting files and the manifest stay in the staging folder; the next download clears
        // them.
        log(QStringLiteral("shutdown declined; the program's files wait in %1").arg(stagingFolder()));
        return Outcome::Updated;
    }
    if (!startUpdater(&error)) {
        Dialogs::current().error(error);
        return Outcome::Failed;
    }
    // The caller is expected to end the program, so the started updater can replace its files.
    return Outcome::RestartRequested;
}
