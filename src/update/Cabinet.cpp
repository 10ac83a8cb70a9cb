/*
 * Unpacks a cabinet archive with libgcab through GIO file objects. ExtractCabinet opens a read
 * stream, loads the archive and extracts it into the folder. For each entry, libgcab calls
 * nameEntry, which records the stored name and exec attribute and replaces the extract name with
 * the entry's index, so files land as 0, 1, 2 and so on. ExtractState carries the output list and
 * folder into that callback.
 */
#include "Cabinet.h"

#include <QDir>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

namespace {

struct ExtractState
{
    QList<CabinetEntry>* entries;
    QString folder;
};

gboolean nameEntry(GCabFile* file, gpointer data)
{
    auto* state = static_cast<ExtractState*>(data);
    CabinetEntry entry;
    entry.name = QString::fromUtf8(gcab_file_get_name(file)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    entry.executable = (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_EXEC) != 0;
    // The list size before appending serves as the counter, so the first entry is named "0" and
    // the next "1".
    const QString plainName = QString::number(state->entries->size());
    entry.path = QDir(state->folder).filePath(plainName);
    gcab_file_set_extract_name(file, plainName.toUtf8().constData());
    state->entries->append(entry);
    // TRUE tells libgcab to extract this entry.
    return TRUE;
}

} // namespace

bool ExtractCabinet(const QString& cabinetFile, const QString& folder, QList<CabinetEntry>& entries, QString* error)
{
    // Cleared first so that entries from an earlier call never mix in.
    entries.clear();
    GError* gerror = nullptr;
    GFile* input = g_file_new_for_path(QFile::encodeName(cabinetFile).constData());
    GFile* output = g_file_new_for_path(QFile::encodeName(folder).constData());
    GCabCabinet* cabinet = gcab_cabinet_new();
    ExtractState state{&entries, folder};
    bool ok = false;
    if (GFileInputStream* stream = g_file_read(input, nullptr, &gerror)) {
        // The && skips extraction when loading fails; each call fills gerror when it fails.
        ok = gcab_cabinet_load(cabinet, G_INPUT_STREAM(stream), nullptr, &gerror)
            && gcab_cabinet_extract_simple(cabinet, output, nameEntry, &state, nullptr, &gerror);
        g_object_unref(stream);
    }
    if (!ok && error) {
        *error = gerror ? QString::fromUtf8(gerror->message) : QStringLiteral("unreadable cabinet");
    }
    if (gerror) {
        g_error_free(gerror);
    }
    // Every GObject created here is released whether extraction worked or not.
    g_object_unref(cabinet);
    g_object_unref(output);
    g_object_unref(input);
    return ok;
}
