#pragma once

#include <QString>

// The program's version as major.minor.release.build, always four numbers; missing parts are 0.
QString VersionText(const QString& projectVersion);
// The version of this build.
QString VersionText();
// "Quorvane - versão " followed by the version of this build.
QString VersionLine();
