#include "PropertyStore.h"

#include "Dialogs.h"
#include "ExplorerBar.h"
#include "FileSync.h"
#include "TipOfDay.h"
#include "udlgMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace {

const QString LeftKey = QStringLiteral("dlgMain/Left");
const QString TopKey = QStringLiteral("dlgMain/Top");
const QString TipOptionsKey = QStringLiteral("JvTipOfDay/Options");
const QString ThemeKey = QStringLiteral("LMDExplorerBar1/ThemeController");

} // namespace

TPropertyStore::TPropertyStore(TdlgMain& window, const QString& fileName, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_fileName(fileName)
{
    setObjectName(QStringLiteral("storProp"));
}

void TPropertyStore::load()
{
    if (!QFileInfo(m_fileName).isFile()) {
        return;
    }
    QSettings settings(m_fileName, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return;
    }
    bool ok = false;
    const int left = settings.value(LeftKey).toInt(&ok);
    if (ok) {
        const int top = settings.value(TopKey).toInt(&ok);
        if (ok) {
            m_window.move(left, top);
        }
    }
    const uint options = settings.value(TipOptionsKey).toUInt(&ok);
    if (ok && options <= 0xF) {
        m_window.JvTipOfDay->setOptions(TJvTipOfDay::TipOptions::fromInt(int(options)));
    }
    // A missing or unknown theme name is ignored, so the bar keeps its design theme.
    const QString theme = settings.value(ThemeKey).toString();
    if (!theme.isEmpty()) {
        m_window.LMDExplorerBar1->setThemeController(theme);
    }
}

void TPropertyStore::save()
{
    // Written into a fresh file beside the settings file and renamed over it: whatever was in its place (a file
    // QSettings cannot parse, an empty folder) gives way, and the status checked is that of this write alone.
    const bool saved = [this] {
        QTemporaryFile fresh(m_fileName + QStringLiteral(".XXXXXX"));
        if (!fresh.open()) {
            return false;
        }
        fresh.close();
        {
            QSettings settings(fresh.fileName(), QSettings::IniFormat);
            settings.setValue(LeftKey, m_window.x());
            settings.setValue(TopKey, m_window.y());
            settings.setValue(TipOptionsKey, m_window.JvTipOfDay->options().toInt());
            settings.setValue(ThemeKey, m_window.LMDExplorerBar1->themeController());
            settings.sync();
            if (settings.status() != QSettings::NoError) {
                return false;
            }
        }
        if (QFileInfo(m_fileName).isDir()) {
            QDir().rmdir(m_fileName); // only an empty one
        }
        return FileSync::replaceFile(fresh.fileName(), m_fileName);
    }();
    if (!saved) {
        Dialogs::current().error(QStringLiteral("Não foi possível guardar as definições em %1.").arg(m_fileName));
    }
}
