#pragma once

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QProcess>

// Reads what a started program writes to its error output into seen until text appears (true), the program ends
// or 30 seconds pass (false, with what was seen in the test log).
inline bool WaitForOutput(QProcess& program, const QByteArray& text, QByteArray& seen)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        program.waitForReadyRead(200);
        seen += program.readAllStandardError();
        if (seen.contains(text)) {
            return true;
        }
        if (program.state() == QProcess::NotRunning) {
            break;
        }
    }
    qWarning() << "program output:" << seen;
    return false;
}
