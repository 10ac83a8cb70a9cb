#pragma once

#include <QByteArray>
#include <QString>

// The control file is trusted only with a detached Ed25519 signature by the update publisher's key: the raw
// 64-byte signature over the file's exact bytes (what `openssl pkeyutl -sign -rawin` writes).
constexpr int UpdateKeySize = 32;
constexpr int UpdateSignatureSize = 64;

// Reads a public key written as 64 hexadecimal digits; empty when the text is not one.
QByteArray UpdateKeyFromHex(const QByteArray& hex);

// True when signature is publicKey's signature over text. Otherwise false, and error says why.
bool VerifyControlSignature(const QByteArray& text, const QByteArray& signature, const QByteArray& publicKey,
                            QString* error);
