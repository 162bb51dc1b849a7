// scripts/check-json-parse, which scripts/test runs before the build: it must name every
// recursive RapidJSON parse call by file and line, and let the iterative ones through.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

// The code stays -1 when the script could not be started or did not end by itself, so neither case
// can look like a pass.
struct CheckRun {
    int code = -1;
    std::string output;
};

// dir "": the project's own folders.
CheckRun runCheck(const std::string& dir) {
    // Error output is joined to standard output because popen with "r" hands over only the latter,
    // and the tests search the messages.
    const std::string command =
        std::string(QV_SOURCE_DIR) + "/scripts/check-json-parse" + (dir.empty() ? "" : " '" + dir + "'") + " 2>&1";
    CheckRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    // Called after reading to the end of the output, so the script is not cut off while writing.
    // The result is a wait status, not the exit code itself, hence the macros below.
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(JsonParseCheck, NamesEveryRecursiveCallAndPassesIterativeOnes) {
    qvtest::TempDir dir;
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // script runs. The sample covers a flag given directly, one reached through a named constant,
    // a call in a comment, a look-alike name and a marked exception.
    std::ofstream(dir.file("good.cpp")) <<
        "constexpr unsigned kFlags =\n"
        "    rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag;\n"
        "void a(rapidjson::Document& d, char* s) {\n"
        "    d.Parse<rapidjson::kParseIterativeFlag>(s);\n"
        "    d.ParseInsitu<kFlags>(s);\n"
        "    // d.Parse(s) in a comment is no call\n"
        "    bool e = d.HasParseError();\n"
        "    d.Parse(s);  // json-parse: recursive on purpose\n"
        "}\n";
    EXPECT_EQ(runCheck(dir.path()).code, 0) << runCheck(dir.path()).output;

    std::ofstream(dir.file("bad.cpp")) <<
        "constexpr unsigned kLoose = rapidjson::kParseCommentsFlag;\n"
        "void b(rapidjson::Document& d, rapidjson::Reader& r, char* s) {\n"
        "    d.Parse(s);\n"
        "    d.Parse<kLoose>(s);\n"
        "    d.ParseInsitu<rapidjson::kParseTrailingCommasFlag>(s);\n"
        "    d.ParseStream(s);\n"
        "}\n";
    const CheckRun r = runCheck(dir.path());
    EXPECT_NE(r.code, 0);
    for (int line : {3, 4, 5, 6})
        EXPECT_NE(r.output.find(dir.file("bad.cpp") + ":" + std::to_string(line) + ": recursive JSON parse"),
                  std::string::npos)
            << line << "\n" << r.output;
    // good.cpp is still in the same folder, so this also shows that a failing run does not blame
    // the files that pass.
    EXPECT_EQ(r.output.find("good.cpp"), std::string::npos) << r.output;
}

TEST(JsonParseCheck, TheProjectParsesIteratively) {
    const CheckRun r = runCheck("");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace
