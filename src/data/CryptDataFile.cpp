/*
 * Turns a pass phrase into the data file key and streams a file through an RC4 keystream into a
 * DurableFile. The overload that takes two paths makes the DurableFile, lets the other overload
 * fill and flush it, and then commits it. The DurableFile overload leaves committing to its
 * caller. Rc4 carries its permutation and indices from one apply() to the next, so one instance
 * must see the whole file in order for the keystream to line up.
 */
#include "CryptDataFile.h"

#include "DurableFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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
        // The low byte goes first, so 'A' (0x0041) becomes 0x41 then 0x00.
        utf16le.append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() >> 8));
    }

    // left() keeps at most 46 bytes, so a shorter phrase is hashed whole and an empty one hashes
    // zero bytes.
    QByteArray key = QCryptographicHash::hash(utf16le.left(HashedBytes), QCryptographicHash::Sha1);
    key.truncate(KeptDigestBytes);
    // 5 kept digest bytes plus 11 zero bytes give the 16-byte key.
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
        // i % keyLength repeats a 16-byte key 16 times over the 256 steps. An empty key adds
        // nothing to j.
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
        // After the swap, the output byte is S[S[i]+S[j]], and the cast wraps the sum modulo 256.
        data[n] = static_cast<char>(data[n] ^ m_s[static_cast<unsigned char>(si + sj)]);
    }
    m_i = i;
    m_j = j;
}

bool CryptDataFile(const QString& sourcePath, DurableFile& destination, const QString& passPhrase, bool encrypt,
                   QString* error)
{
    // The encrypt flag only chooses the wording of messages, since encrypting and decrypting are
    // the same XOR.
    const QString what = encrypt ? QStringLiteral("cifrar") : QStringLiteral("decifrar");
    const QString destinationPath = destination.finalPath();
    // Every failure goes through fail, which stores the message and cancels the destination before
    // returning false.
    auto fail = [&](const QString& message) {
        if (error) {
            *error = message;
        }
        destination.cancel();
        return false;
    };

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("Não é possível abrir %1 para o %2: %3")
                        .arg(nativePath(sourcePath), what, source.errorString()));
    }
    QString openError;
    if (!destination.open(&openError)) {
        return fail(QStringLiteral("%1 ao %2 %3").arg(openError, what, nativePath(sourcePath)));
    }

    Rc4 rc4(DeriveDataFileKey(passPhrase));
    char block[BlockBytes];
    for (;;) {
        // A short read is normal at the end of the file. A negative count is an error, and zero
        // ends the loop.
        const qint64 read = source.read(block, BlockBytes);
        if (read < 0) {
            return fail(QStringLiteral("Não é possível ler %1: %2").arg(nativePath(sourcePath), source.errorString()));
        }
        if (read == 0) {
            break;
        }
        rc4.apply(block, read);
        // Any short write is treated as a failure.
        if (destination.device().write(block, read) != read) {
            return fail(QStringLiteral("Não é possível escrever %1: %2")
                            .arg(nativePath(destinationPath), destination.device().errorString()));
        }
    }
    source.close();

    QString flushError;
    if (!destination.flush(&flushError)) {
        return fail(QStringLiteral("Não é possível guardar %1: %2").arg(nativePath(destinationPath), flushError));
    }
    return true;
}

bool CryptDataFile(const QString& sourcePath, const QString& destinationPath, const QString& passPhrase, bool encrypt,
                   QString* error)
{
    DurableFile destination(destinationPath);
    // On failure the overload has already cancelled the destination, so only the commit is left
    // here.
    if (!CryptDataFile(sourcePath, destination, passPhrase, encrypt, error)) {
        return false;
    }
    QString commitError;
    if (!destination.commit(&commitError)) {
        if (error) {
            *error = QStringLiteral("Não é possível guardar %1: %2").arg(nativePath(destinationPath), commitError);
        }
        return false;
    }
    return true;
}
