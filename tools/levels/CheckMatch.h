// The check of the shipped match files as the game reads them: "matchLv.json" must name only
// levels the level files hold, give each a class that "keys" lists, and cover 1 .. "sum";
// "match.json" must give every rank its terms, a hardness range of listed classes holding a
// match's worth of those levels, and a reward; "matchAI.json" must give every opponent rank the
// matchmaking draw can produce a time for every class. Unlike match-tables it rates nothing and
// writes nothing: it reads the files that ship.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::levels {

// Problems, empty when the three texts agree with each other and with `levelCount` levels.
std::vector<std::string> checkMatchConfig(const std::string& levelClassesText, const std::string& matchText,
                                          const std::string& opponentText, int levelCount);

// quorvel-levels check-match --config DIR: the files DIR/matchLv.json, match.json, matchAI.json
// against the levels of DIR/Level1.json ..; exit 0 all good, 1 problems, 2 usage or a missing file.
int runCheckMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv::levels
