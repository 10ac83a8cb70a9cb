#pragma once

#include <QObject>
#include <QString>

class TdlgMain;

// Keeps the main window's position, the tip dialog's options and the navigation bar's theme in Quorvane.ini.
class TPropertyStore : public QObject
{
    Q_OBJECT

public:
    TPropertyStore(TdlgMain& window, const QString& fileName, QObject* parent = nullptr);

    QString fileName() const { return m_fileName; }

    // A missing, damaged or unreadable file leaves every value as it is.
    void load();
    // Writes the four values, replacing the file; a failure is reported and changes nothing else.
    void save();

private:
    TdlgMain& m_window;
    QString m_fileName;
};
