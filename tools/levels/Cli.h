// The quorvel-levels command line, callable in-process so the tests drive the real commands.
// Exit codes: 0 all good, 1 a problem was found (or a command failed), 2 a usage error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::levels {

constexpr int kExitOk = 0;
constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

// args excludes the program name. `progress` enables the generator's progress line.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool progress = false);

}  // namespace qv::levels
