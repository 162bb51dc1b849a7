// Start-up of the level index over six level files of 150 levels each, against a bare RapidJSON
// parse of the same bytes in the same run. The index does more (file look-ups, reads, typed
// checks, point lists, chapters), and should stay within 1.5x of the parse.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"
#include "game/data/MgrChapter.h"

namespace {

constexpr int kFiles = 6;
constexpr int kLevelsPerFile = 150;

// A board of w x h cells walked row by row, turning at the ends: one valid stroke.
std::string snakeLevel(int w, int h) {
    std::string s = "[";
    bool first = true;
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < w; ++i) {
            const int x = (y % 2 == 0) ? i : w - 1 - i;
            s += first ? "[" : ",[";
            first = false;
            s += std::to_string(x) + "," + std::to_string(y) + "]";
        }
    }
    return s + "]";
}

struct Fixture {
    std::filesystem::path root;
    std::vector<std::string> bytes;

    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv_bench_chapters_XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        std::filesystem::create_directories(root / "config");
        for (int f = 1; f <= kFiles; ++f) {
            std::string text = "{";
            for (int k = 1; k <= kLevelsPerFile; ++k) {
                // Boards from 3 x 3 up to 7 x 9, as the shipped levels range.
                const int w = 3 + (k + f) % 5;
                const int h = 3 + (k * 7 + f) % 7;
                text += (k > 1 ? ",\"" : "\"") + std::to_string(k) + "\":" + snakeLevel(w, h);
            }
            text += "}";
            std::ofstream(root / "config" / ("Level" + std::to_string(f) + ".json"), std::ios::binary) << text;
            bytes.push_back(std::move(text));
        }
        qv::FileUtils::getInstance().setSearchPaths({root.string()});
        qv::FileUtils::getInstance().setWritablePath((root / "writable").string());
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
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
    if (MgrChapter::getInstance()->getSumLevels() != kFiles * kLevelsPerFile) state.SkipWithError("levels missing");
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
        std::printf("start-up / bare parse: %.2fx (target at most 1.5x)\n", a->second / b->second);
    if (a != reporter.times.end() && c != reporter.times.end() && c->second > 0)
        std::printf("start-up / bare iterative parse: %.2fx\n", a->second / c->second);
    benchmark::Shutdown();
    return 0;
}
