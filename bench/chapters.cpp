// Start-up of the level index over the shipped level files (assets/config/Level*.json), against
// a bare iterative RapidJSON parse of the same bytes in the same run (iterative parsing is the
// rule for files from outside). The index does more (file look-ups, reads, typed checks, point
// lists, chapters), and should stay within 1.2x of that parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "game/data/MgrChapter.h"

namespace {

// The shipped files, read once; the index reads them itself through the file search.
struct Fixture {
    std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    std::vector<std::string> bytes;
    int levels = 0;

    Fixture() {
        for (int f = 1;; ++f) {
            std::ifstream in(assets / "config" / ("Level" + std::to_string(f) + ".json"), std::ios::binary);
            if (!in) break;
            std::ostringstream text;
            text << in.rdbuf();
            bytes.push_back(text.str());
            rapidjson::Document doc;
            doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(bytes.back().data(),
                                                                                            bytes.back().size());
            if (doc.IsObject()) levels += static_cast<int>(doc.MemberCount());
        }
        qv::FileUtils::getInstance().setSearchPaths({assets.string()});
        qv::FileUtils::getInstance().setWritablePath((std::filesystem::temp_directory_path() / "qv_bench_chapters").string());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MgrChapterStartup(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        MgrChapter::destroyInstance();
        MgrChapter* m = MgrChapter::getInstance();
        benchmark::DoNotOptimize(m->getSumLGChapters());
    }
    if (fixture().bytes.empty() || MgrChapter::getInstance()->getSumLevels() != fixture().levels)
        state.SkipWithError("levels missing");
    MgrChapter::destroyInstance();
}
BENCHMARK(BM_MgrChapterStartup)->Unit(benchmark::kMicrosecond);

void BM_BareParse(benchmark::State& state) {
    const auto& bytes = fixture().bytes;
    for (auto _ : state) {
        for (const auto& text : bytes) {
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());  // json-parse: recursive on purpose
            benchmark::DoNotOptimize(doc.MemberCount());
        }
    }
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

// The same bytes parsed the way the game must parse them: iteratively, so that deep nesting in
// a file cannot overflow the stack. The difference to BM_BareParse is the price of that safety.
void BM_BareParseIterative(benchmark::State& state) {
    const auto& bytes = fixture().bytes;
    for (auto _ : state) {
        for (const auto& text : bytes) {
            rapidjson::Document doc;
            doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
            benchmark::DoNotOptimize(doc.MemberCount());
        }
    }
}
BENCHMARK(BM_BareParseIterative)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    qv::log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.times.find("BM_MgrChapterStartup");
    const auto b = reporter.times.find("BM_BareParse");
    const auto c = reporter.times.find("BM_BareParseIterative");
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("start-up / bare parse: %.2fx\n", a->second / b->second);
    if (a != reporter.times.end() && c != reporter.times.end() && c->second > 0)
        std::printf("start-up / bare iterative parse: %.2fx (target at most 1.2x)\n", a->second / c->second);
    benchmark::Shutdown();
    return 0;
}
