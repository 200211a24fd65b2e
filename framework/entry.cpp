// The process entry of a program written on the framework: the show state the
// program was started with, the command line after the program's name, and
// AfxWinMain's result as the exit status. The application object, built
// during static initialisation, is destroyed after this returns.
#include <cstdio>
#include <string>

#include "application.h"
#include "driver.h"

int main(int argc, char** argv) {
    std::string commandLine;
    try {
        for (int i = 1; i < argc; ++i) {
            if (i > 1) {
                commandLine += ' ';
            }
            commandLine += argv[i];
        }
    } catch (const CException& e) {
        std::fprintf(stderr, "%s: %s; the program could not start\n", AfxGetAppName(), e.GetErrorMessage());
        return 1;
    }
    return AfxWinMain(argc > 0 ? argv[0] : nullptr, commandLine.c_str(), ws::driver::StartupShowState());
}
