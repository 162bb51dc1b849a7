// The cost of one UserDefault write next to a bare SQLite upsert of the same value on a file
// with the same settings (WAL, synchronous=NORMAL, one prepared statement), in the same run.
// The store's own work on top of SQLite (locking, binding, checks) should stay small.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/system/UserDefault.h"

namespace {

// Declare it before the store in each benchmark: locals are destroyed in reverse order, so the
// store is gone before its directory is removed.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void BM_UserDefaultSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = qv::UserDefault::openFile(dir.file("ud.sqlite"));
    if (!store->isOpen()) {
        state.SkipWithError("store did not open");
        return;
    }
    int v = 0;
    // The value grows on each pass, so no write repeats the stored one.
    for (auto _ : state) store->setIntegerForKey("coin_cat_num", ++v);
}

void BM_BareSqliteUpsertInt(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    const std::string path = dir.file("bare.sqlite");
    // NOMUTEX leaves out SQLite's own lock on the connection, which is fine here because one
    // thread uses it.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The table must exist before the statement is prepared, and its primary key is what ON
    // CONFLICT(key) relies on.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db,
                           "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        state.SkipWithError("prepare failed");
        // A failed prepare leaves the statement null, so only the connection needs closing.
        sqlite3_close(db);
        return;
    }
    const std::string key = "coin_cat_num";
    int v = 0;
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so key has to
        // outlive the loop.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, 1);
        sqlite3_bind_int(s, 3, ++v);
        if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("step failed");
        // Without the reset, the next round's binds would be refused as misuse.
        sqlite3_reset(s);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void BM_UserDefaultGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = qv::UserDefault::openFile(dir.file("ud.sqlite"));
    // Written once before timing, so the reads look up a key that exists.
    store->setIntegerForKey("coin_cat_num", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->getIntegerForKey("coin_cat_num"));
}

}  // namespace

// Both write benchmarks use seven repetitions, so their aggregates compare like with like.
BENCHMARK(BM_UserDefaultSetInt)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSqliteUpsertInt)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_UserDefaultGetInt)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
