#pragma once

#include <QByteArray>

// The publisher's side of the signed control file: an Ed25519 key pair and detached signatures.

// A new key pair: the private key as PKCS#8 PEM, the public key as its raw 32 bytes. False when OpenSSL fails.
bool GenerateUpdateKeyPair(QByteArray& privatePem, QByteArray& publicKey);

// The raw public key of a PEM private key; empty when the PEM is no Ed25519 private key.
QByteArray UpdatePublicKey(const QByteArray& privatePem);

// The raw 64-byte signature over text; empty when the PEM is no Ed25519 private key.
QByteArray SignControlFile(const QByteArray& privatePem, const QByteArray& text);
