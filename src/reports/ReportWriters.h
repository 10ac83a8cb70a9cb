#pragma once

#include "ReportDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Writers of the report's file formats. Each returns false and sets *error (Portuguese, for the user) when the
// file cannot be written.

// PDF: every page in one document, each page in its own paper size and orientation, texts over lines/pictures.
bool WritePdf(const ReportDocument& document, const QString& path, QString* error = nullptr);
// HTML (XHTML): every page in one document, items absolutely placed in millimetres.
bool WriteHtml(const ReportDocument& document, const QString& path, QString* error = nullptr);
// Comma-separated text (UTF-8): one line per line of text items of a page, items in reading order.
bool WriteCsv(const ReportDocument& document, const QString& path, QString* error = nullptr);
// Excel 97 workbook (BIFF8 in an OLE2 compound file): all pages into one sheet, each text item in a cell whose
// row and column follow from its position.
bool WriteXls(const ReportDocument& document, const QString& path, QString* error = nullptr);

// The saved-report format (.qrp): a versioned binary file keeping the page set-up and the pages.
QByteArray QrpBytes(const ReportDocument& document);
bool SaveQrp(const ReportDocument& document, const QString& path, QString* error = nullptr);
// Refuses any malformed or hostile input with a Portuguese message; never crashes and allocates only within
// fixed limits.
std::optional<ReportDocument> LoadQrp(const QByteArray& bytes, QString* error = nullptr);
std::optional<ReportDocument> LoadQrp(const QString& path, QString* error = nullptr);

// Limits of the saved-report format.
namespace QrpLimits {
constexpr quint32 maxPages = 10000;
constexpr quint32 maxItemsPerPage = 20000;
constexpr quint32 maxTextBytes = 64 * 1024;
constexpr quint32 maxImageSide = 4096;
constexpr quint32 maxImageBytes = 16 * 1024 * 1024;
constexpr qint64 maxTotalImagePixels = 64LL * 1024 * 1024; // all pictures of a document together
constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;
} // namespace QrpLimits
