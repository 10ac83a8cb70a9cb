#include "CryptDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <utility>

const QString QuorvanePassPhrase = QStringLiteral("Quorvane#Ferias-Judiciais/Unidade:Organica01ªº");

namespace {

// The data file was written with a key hashed from 46 bytes of UTF-16LE, so only 23 characters count.
constexpr qsizetype HashedBytes = 46;
constexpr qsizetype KeptDigestBytes = 5;
constexpr qsizetype KeyBytes = 16;
constexpr qsizetype BlockBytes = 512;

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QByteArray DeriveDataFileKey(const QString& passPhrase)
{
    // Built byte by byte so the key does not depend on the host's byte order.
    QByteArray utf16le;
    utf16le.reserve(passPhrase.size() * 2);
    for (const QChar c : passPhrase) {
        utf16le.append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() >> 8));
    }

    QByteArray key = QCryptographicHash::hash(utf16le.left(HashedBytes), QCryptographicHash::Sha1);
    key.truncate(KeptDigestBytes);
    key.append(KeyBytes - KeptDigestBytes, '\0');
    return key;
}

Rc4::Rc4(const QByteArray& key)
{
    for (int i = 0; i < 256; ++i) {
        m_s[i] = static_cast<unsigned char>(i);
    }
    const qsizetype keyLength = key.size();
    unsigned char j = 0;
    for (int i = 0; i < 256; ++i) {
        const auto k = keyLength > 0 ? static_cast<unsigned char>(key[i % keyLength]) : 0;
        j = static_cast<unsigned char>(j + m_s[i] + k);
        std::swap(m_s[i], m_s[j]);
    }
}

void Rc4::apply(char* data, qsizetype length)
{
    // Local copies of the indices let the compiler keep them in registers.
    unsigned char i = m_i;
    unsigned char j = m_j;
    for (qsizetype n = 0; n < length; ++n) {
        i = static_cast<unsigned char>(i + 1);
        const unsigned char si = m_s[i];
        j = static_cast<unsigned char>(j + si);
        const unsigned char sj = m_s[j];
        m_s[i] = sj;
        m_s[j] = si;
        data[n] = static_cast<char>(data[n] ^ m_s[static_cast<unsigned char>(si + sj)]);
    }
    m_i = i;
    m_j = j;
}

bool CryptDataFile(const QString& sourcePath, const QString& destinationPath, const QString& passPhrase, bool encrypt,
                   QString* error)
{
    const QString what = encrypt ? QStringLiteral("cifrar") : QStringLiteral("decifrar");
    auto fail = [&](const QString& message) {
        if (error) {
            *error = message;
        }
        return false;
    };

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("Não é possível abrir %1 para o %2: %3")
                        .arg(nativePath(sourcePath), what, source.errorString()));
    }

    // QSaveFile writes beside the destination and renames over it only on commit, so a failure below leaves any
    // earlier destination as it was.
    QSaveFile destination(destinationPath);
    if (!destination.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("Não é possível criar %1 ao %2 %3: %4")
                        .arg(nativePath(destinationPath), what, nativePath(sourcePath), destination.errorString()));
    }

    Rc4 rc4(DeriveDataFileKey(passPhrase));
    char block[BlockBytes];
    for (;;) {
        const qint64 read = source.read(block, BlockBytes);
        if (read < 0) {
            destination.cancelWriting();
            return fail(QStringLiteral("Não é possível ler %1: %2").arg(nativePath(sourcePath), source.errorString()));
        }
        if (read == 0) {
            break;
        }
        rc4.apply(block, read);
        if (destination.write(block, read) != read) {
            const QString reason = destination.errorString();
            destination.cancelWriting();
            return fail(QStringLiteral("Não é possível escrever %1: %2").arg(nativePath(destinationPath), reason));
        }
    }
    source.close();

    // commit() flushes, syncs the temporary file to disk (fdatasync on Linux) and only then renames it.
    if (!destination.commit()) {
        return fail(QStringLiteral("Não é possível guardar %1: %2")
                        .arg(nativePath(destinationPath), destination.errorString()));
    }
    return true;
}
