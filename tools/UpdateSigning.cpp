/*
 * Ed25519 key handling for update signing, built on OpenSSL's EVP interface. PEM text is parsed
 * into an EVP_PKEY owned by a unique_ptr that frees it. That key is then reduced to its raw
 * 32-byte public key or used for a 64-byte detached signature. Every failure comes back as false
 * or an empty QByteArray rather than an exception, so callers test for emptiness. readPrivateKey
 * rejects every key type but Ed25519, so an RSA or EC PEM yields empty results.
 */
#include "UpdateSigning.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

Key readPrivateKey(const QByteArray& pem)
{
    // The memory BIO reads pem's bytes in place, which holds only while pem lives, as it does
    // inside this function.
    const std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    // No pass phrase callback is given, so a PEM encrypted with a pass phrase fails to load and
    // gives a null key.
    Key key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        key.reset();
    }
    return key;
}

QByteArray rawPublicKey(EVP_PKEY* key)
{
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    // size is in and out; any length other than 32 counts as failure.
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 || size != 32) {
        return {};
    }
    return raw;
}

} // namespace

bool GenerateUpdateKeyPair(QByteArray& privatePem, QByteArray& publicKey)
{
    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    if (!key) {
        return false;
    }
    const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    // The null cipher writes the key unencrypted, so readPrivateKey can load it later without a
    // pass phrase.
    if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return false;
    }
    char* data = nullptr;
    // data points into the BIO's own buffer, so it is copied into privatePem before out is freed.
    const long size = BIO_get_mem_data(out.get(), &data);
    privatePem = QByteArray(data, qsizetype(size));
    publicKey = rawPublicKey(key.get());
    return !publicKey.isEmpty();
}

QByteArray UpdatePublicKey(const QByteArray& privatePem)
{
    const Key key = readPrivateKey(privatePem);
    return key ? rawPublicKey(key.get()) : QByteArray();
}

QByteArray SignControlFile(const QByteArray& privatePem, const QByteArray& text)
{
    const Key key = readPrivateKey(privatePem);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest argument is null and the text is signed in
    // one EVP_DigestSign call.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return {};
    }
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()))
            != 1
        || size != 64) {
        return {};
    }
    return signature;
}
