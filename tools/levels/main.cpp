// quorvel-levels: the level designer's validator, solver, generator and match-table writer.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "tools/levels/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The progress line only makes sense on a terminal; logs and pipes get the result alone.
    const bool progress = isatty(fileno(stderr)) != 0;
    return qv::levels::runCli(args, std::cout, std::cerr, progress);
}
