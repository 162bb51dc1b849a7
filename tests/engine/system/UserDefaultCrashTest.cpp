// A child process writes to the store in a loop and reports every acknowledged write through a
// pipe; the parent kills it with SIGKILL at a varying point and reopens the store. Every write
// the child saw acknowledged must be there, and the file must pass SQLite's integrity check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "engine/system/UserDefault.h"
#include "support/TempDir.h"

using qv::UserDefault;

namespace {

constexpr int kKeys = 12;
constexpr int kRounds = 50;

// Write n of round r: key n % kKeys, a value that grows with every write, and a type that flips
// each time the key comes round again, so the type column churns too.
struct Write {
    std::string key;
    bool asText;
    long long value;
};
Write writeFor(int round, long long n) {
    return {"key" + std::to_string(n % kKeys), (n / kKeys) % 2 == 1, round * 10'000'000LL + n};
}
std::string textFor(long long value) { return "v" + std::to_string(value) + std::string(value % 97, '.'); }

[[noreturn]] void childLoop(const std::string& path, int round, int ackFd) {
    auto store = UserDefault::openFile(path);
    if (!store->isOpen()) ::_exit(3);
    for (long long n = 0; n < 5'000'000; ++n) {
        const Write w = writeFor(round, n);
        if (w.asText)
            store->setStringForKey(w.key, textFor(w.value));
        else
            store->setIntegerForKey(w.key, static_cast<int>(w.value % 2'000'000'000));
        if (::write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
    }
    ::_exit(0);
}

// What the store must hold for a key, as the reader sees it.
struct Expected {
    bool asText;
    long long value;
    bool operator==(const Expected& o) const { return asText == o.asText && value == o.value; }
};

bool holds(UserDefault& store, const std::string& key, const Expected& e) {
    if (e.asText) return store.getStringForKey(key, "<none>") == textFor(e.value);
    return store.getIntegerForKey(key, -1) == static_cast<int>(e.value % 2'000'000'000);
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

TEST(UserDefaultCrash, AcknowledgedWritesSurviveSigkill) {
    qvtest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("crash.sqlite");
    std::map<std::string, Expected> expected;

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            childLoop(path, round, fds[1]);
        }
        ::close(fds[1]);

        // Let the child get a varying distance in (sometimes past a WAL checkpoint), then kill it.
        const long long killAfter = 1 + (round * 7919LL) % (round % 5 == 4 ? 1500 : 120);
        long long n = -1, lastAck = -1;
        while (lastAck + 1 < killAfter && ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            lastAck = n;
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);
        // Acknowledgements already in the pipe count too: the child saw those writes return.
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastAck = n;
        ::close(fds[0]);
        ASSERT_GE(lastAck, 0);

        ASSERT_EQ(integrityCheck(path), "ok") << "round " << round;

        // Writes 0..lastAck are acknowledged; write lastAck + 1 may or may not have landed.
        for (long long i = 0; i <= lastAck; ++i) {
            const Write w = writeFor(round, i);
            expected[w.key] = {w.asText, w.value};
        }
        const Write inFlight = writeFor(round, lastAck + 1);
        auto store = UserDefault::openFile(path);
        ASSERT_TRUE(store->isOpen());
        for (const auto& [key, e] : expected) {
            if (holds(*store, key, e)) continue;
            const Expected landed{inFlight.asText, inFlight.value};
            ASSERT_TRUE(key == inFlight.key && holds(*store, key, landed))
                << "round " << round << ": acknowledged write of " << key << " lost (last ack " << lastAck << ")";
            expected[key] = landed;
        }
    }
}

}  // namespace
