/*
 * Checks the control file's detached Ed25519 signature with OpenSSL. UpdateKeyFromHex turns the
 * hex key text into raw key bytes. VerifyControlSignature checks the key and signature lengths
 * before any OpenSSL object is built, so a wrong length is reported with its numbers rather than
 * as an OpenSSL failure. Every refusal clears OpenSSL's error queue and fills error when it is
 * given.
 */
#include "ControlSignature.h"

#include <cctype>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>

QByteArray UpdateKeyFromHex(const QByteArray& hex)
{
    // Surrounding whitespace, such as a trailing newline in the key text, is dropped before the
    // length is checked, so exactly 64 digits must remain.
    const QByteArray trimmed = hex.trimmed();
    if (trimmed.size() != 2 * UpdateKeySize) {
        return {};
    }
    // QByteArray::fromHex skips invalid characters without complaint, so each digit is checked
    // here; one stray character refuses the whole key.
    for (const char c : trimmed) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return {};
        }
    }
    return QByteArray::fromHex(trimmed);
}

bool VerifyControlSignature(const QByteArray& text, const QByteArray& signature, const QByteArray& publicKey,
                            QString* error)
{
    auto fail = [error](const QString& why) {
        ERR_clear_error(); // the refusal is told here; nothing stays queued for whoever asks OpenSSL next
        if (error) {
            *error = why;
        }
        return false;
    };
    if (publicKey.size() != UpdateKeySize) {
        return fail(QStringLiteral("this build has no update key"));
    }
    if (signature.size() != UpdateSignatureSize) {
        return fail(
            QStringLiteral("the signature has %1 bytes, not %2").arg(signature.size()).arg(UpdateSignatureSize));
    }
    // The unique_ptr deleters free the key and the context on every return path, including each
    // early fail.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), publicKey.size()),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, hence the null digest and engine arguments.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return fail(QStringLiteral("the update key cannot be used"));
    }
    // Ed25519 signs the message itself, in one call.
    if (EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(text.constData()),
                         size_t(text.size()))
        != 1) {
        return fail(QStringLiteral("the signature does not match the control file"));
    }
    return true;
}
