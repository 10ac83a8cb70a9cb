#pragma once

#include <QByteArray>
#include <QString>

class DurableFile;

// The pass phrase the data file is encrypted with (46 characters; only the first 23 enter the key).
extern const QString QuorvanePassPhrase;

// The 16-byte RC4 key: SHA-1 over the first 46 bytes of the UTF-16LE pass phrase, of which the first 5 digest
// bytes are kept and 11 zero bytes follow (a 40-bit key without salt).
QByteArray DeriveDataFileKey(const QString& passPhrase);

// RC4 keystream; apply() XORs it into data, carrying the state from one call to the next.
class Rc4
{
public:
    explicit Rc4(const QByteArray& key);
    void apply(char* data, qsizetype length);

private:
    unsigned char m_s[256];
    unsigned char m_i = 0;
    unsigned char m_j = 0;
};

// Encrypts or decrypts (the same XOR) the source file into the destination with one keystream over the whole
// file, through one 512-byte buffer. The destination is written to a temporary file beside it, flushed to disk
// and then renamed over it, so a failure leaves any earlier destination untouched. Returns false with a message
// in *error when a file cannot be read, written or flushed.
bool CryptDataFile(const QString& sourcePath, const QString& destinationPath, const QString& passPhrase, bool encrypt,
                   QString* error = nullptr);

// The same into a destination the caller commits: written and flushed, not yet in place. On failure the
// destination is cancelled.
bool CryptDataFile(const QString& sourcePath, DurableFile& destination, const QString& passPhrase, bool encrypt,
                   QString* error = nullptr);
