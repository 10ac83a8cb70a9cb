#include "Program.h"
#include "ProgramFolder.h"
#include "QuorvaneApplication.h"

int main(int argc, char* argv[])
{
    QuorvaneApplication app(argc, argv);
    Program program(ComputeProgramFolder());
    return program.run();
}
