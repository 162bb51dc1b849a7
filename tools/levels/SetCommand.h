// The commands that work on a whole level set: generate-set writes the six shipped files from
// the built-in plan (SetPlan.h); report prints the chapter table of a set on disk.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::levels {

int cmdGenerateSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);
int cmdReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

extern const char* const kGenerateSetHelp;
extern const char* const kReportHelp;

}  // namespace qv::levels
