#include "Program.h"
#include "ProgramFolder.h"
#include "QtTranslation.h"
#include "QuorvaneApplication.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    QuorvaneApplication app(argc, argv);
    // Desktops match the window to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("pt.quorvane.Quorvane"));
    const Folders folders = ChooseFolders(ComputeProgramFolder());
    InstallQtTranslation(folders.program);
    if (!PrepareDataFolder(folders)) {
        return 0;
    }
    Program program(folders.data, Program::Options{.programFolder = folders.program});
    return program.run();
}
