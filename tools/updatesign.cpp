// The update publisher's tool: makes the key pair once, then signs the control file of every release.
//   quorvane-update-sign keygen <private-key.pem>      writes the private key (owner only), prints the public key
//   quorvane-update-sign sign <private-key.pem> <Quorvane.INF>     writes Quorvane.INF.sig beside it
//   quorvane-update-sign verify <public-key-hex> <Quorvane.INF>    checks Quorvane.INF.sig
#include "ControlSignature.h"
#include "UpdateSigning.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

// Exit code 2 marks a wrong command line, apart from 1 for a command that failed.
int usage()
{
    std::fputs("usage: quorvane-update-sign keygen <private-key.pem>\n"
               "       quorvane-update-sign sign <private-key.pem> <control file>\n"
               "       quorvane-update-sign verify <public-key-hex> <control file>\n",
               stderr);
    return 2;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "quorvane-update-sign: %s\n", qPrintable(text));
    return 1;
}

// Only a failure to open counts as an error; the whole file is read with no size limit.
bool readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    bytes = file.readAll();
    return true;
}

// QSaveFile writes to a temporary file and replaces path only at commit, so a failed write leaves
// any existing file as it was; the permissions are set before any bytes are written.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(permissions) && file.write(bytes) == bytes.size()
        && file.commit();
}

} // namespace

// The first argument picks the command and the argument count must match it exactly; any other
// combination prints the usage text and returns 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("keygen") && args.size() == 3) {
        // An existing key is never replaced: every program built with it would refuse the next release.
        if (QFile::exists(args[2])) {
            return fail(QStringLiteral("%1 exists; it is not replaced").arg(args[2]));
        }
        QByteArray privatePem;
        QByteArray publicKey;
        if (!GenerateUpdateKeyPair(privatePem, publicKey)) {
            return fail(QStringLiteral("OpenSSL could not make a key pair"));
        }
        // The private key is readable and writable by its owner only.
        if (!writeFile(args[2], privatePem, QFile::ReadOwner | QFile::WriteOwner)) {
            return fail(QStringLiteral("cannot write %1").arg(args[2]));
        }
        // The 32-byte public key is printed as 64 hex digits, the form the verify command takes.
        std::printf("%s\n", publicKey.toHex().constData());
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 4) {
        QByteArray privatePem;
        QByteArray text;
        if (!readFile(args[2], privatePem) || !readFile(args[3], text)) {
            return fail(QStringLiteral("cannot read %1 or %2").arg(args[2], args[3]));
        }
        const QByteArray signature = SignControlFile(privatePem, text);
        if (signature.isEmpty()) {
            return fail(QStringLiteral("%1 is no Ed25519 private key").arg(args[2]));
        }
        // The signature goes beside the control file, so Quorvane.INF is signed into
        // Quorvane.INF.sig.
        const QString out = args[3] + QStringLiteral(".sig");
        // The signature is writable by the owner and readable by everyone.
        if (!writeFile(out, signature, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
            return fail(QStringLiteral("cannot write %1").arg(out));
        }
        std::printf("%s\n", qPrintable(out));
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 4) {
        // An empty result means the hex text did not give a usable key.
        const QByteArray key = UpdateKeyFromHex(args[2].toLatin1());
        QByteArray text;
        QByteArray signature;
        if (key.isEmpty()) {
            return fail(QStringLiteral("the public key must be 64 hexadecimal digits"));
        }
        // The signature is looked up beside the control file under the same ".sig" name the sign
        // command writes.
        if (!readFile(args[3], text) || !readFile(args[3] + QStringLiteral(".sig"), signature)) {
            return fail(QStringLiteral("cannot read %1 or its .sig").arg(args[3]));
        }
        QString error;
        // On failure, error carries the reason, which is printed and turns into exit code 1.
        if (!VerifyControlSignature(text, signature, key, &error)) {
            return fail(error);
        }
        std::printf("good signature\n");
        return 0;
    }
    return usage();
}
