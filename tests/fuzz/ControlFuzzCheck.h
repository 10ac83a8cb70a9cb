#pragma once

// What must hold for any bytes offered as a signed control file: the first 64 bytes are taken as the signature,
// the rest as the control file. Shared by the libFuzzer target and the corpus test. Returns an empty string when
// everything held, otherwise what broke.

#include "ControlFile.h"
#include "ControlSignature.h"

#include <QRegularExpression>

namespace ControlFuzz {

// The public key of RFC 8032's first Ed25519 test vector, whose signature over the empty message opens the corpus.
inline QByteArray publicKey()
{
    return QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
}

struct Result
{
    bool verified = false;
    bool parsed = false;
    QString broken; // empty: every rule held
};

inline QString checkName(const QString& name)
{
    for (const bool folder : {false, true}) {
        const QString canonical = CanonicalTargetName(name, folder);
        if (canonical.isNull()) {
            continue;
        }
        if (CanonicalTargetName(canonical, folder) != canonical) {
            return QStringLiteral("target name \"%1\" is not canonical").arg(canonical);
        }
        if (canonical.startsWith(QLatin1Char('/')) || canonical.contains(QLatin1Char('\\'))
            || canonical.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return QStringLiteral("target name \"%1\" leaves the folder").arg(canonical);
        }
        for (const QChar c : canonical) {
            if (c.category() == QChar::Other_Control) {
                return QStringLiteral("target name \"%1\" has a control character").arg(canonical);
            }
        }
    }
    return {};
}

inline Result check(const QByteArray& input)
{
    Result result;
    const QByteArray signature = input.left(UpdateSignatureSize);
    const QByteArray text = input.mid(UpdateSignatureSize);
    QString why;
    result.verified = VerifyControlSignature(text, signature, publicKey(), &why);
    if (!result.verified && why.isEmpty()) {
        result.broken = QStringLiteral("a refused signature must say why");
        return result;
    }
    ControlFile control;
    why.clear();
    result.parsed = ControlFile::parse(text, QStringLiteral("dd/MM/yyyy"), QStringLiteral("hh:mm"), control, &why);
    if (!result.parsed) {
        if (why.isEmpty()) {
            result.broken = QStringLiteral("a refused control file must say why");
        }
    } else if (control.files.size() > ControlFile::MaxFiles) {
        result.broken = QStringLiteral("%1 files accepted").arg(control.files.size());
    } else {
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        for (const UpdateFile& file : control.files) {
            const bool cabinet = file.source.endsWith(QLatin1String(".cab"), Qt::CaseInsensitive);
            if (CanonicalTargetName(file.target, cabinet) != file.target || (!cabinet && file.target.isEmpty())) {
                result.broken = QStringLiteral("target \"%1\" accepted as it is not canonical").arg(file.target);
            } else if (file.size < 0 || !hex.match(QString::fromLatin1(file.sha256)).hasMatch()
                       || file.source.isEmpty()) {
                result.broken = QStringLiteral("file \"%1\" accepted without size, digest or source").arg(file.source);
            }
        }
    }
    // The first lines double as target names: cleaning must settle at once or refuse.
    if (result.broken.isEmpty()) {
        const QList<QByteArray> lines = text.left(2048).split('\n');
        for (qsizetype i = 0; i < qMin<qsizetype>(lines.size(), 16); ++i) {
            result.broken = checkName(QString::fromUtf8(lines[i]));
            if (!result.broken.isEmpty()) {
                break;
            }
        }
    }
    return result;
}

} // namespace ControlFuzz
