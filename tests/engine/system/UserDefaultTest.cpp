/*
 * Exercises a typed key-value store kept in an SQLite file, looking at it from three sides:
 * through the handle that wrote a value, through a second handle on the same path, and through raw
 * SQL on the file. Inner blocks close a handle where a test must prove that a value came from disk
 * and not from memory. Other tests hold the write lock from a plain SQLite connection, open paths
 * that cannot hold a store, or throw from the statement hook to cut a transaction short. The
 * shared instance and the hook are process-wide, so the tests that change them put them back.
 */
#include "engine/system/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/system/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using qv::UserDefault;

namespace {

// Returns an empty string when the file cannot be opened, so a caller cannot tell that from an
// empty file. Binary mode keeps the bytes exact for comparison.
std::string readAll(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

void writeAll(const std::string& path, const std::string& data) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
    // so the data can be read back as soon as the function returns.
    std::ofstream(path, std::ios::binary) << data;
}

// Runs sql on the raw file, as another program (or a damaged store) would.
std::string rawQuery(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        // Errors are dropped: a statement that fails leaves out empty, or holding the rows
        // gathered before the failure. A test sees this as a text that does not match.
        sqlite3_exec(
            db, sql.c_str(),
            [](void* o, int n, char** vals, char**) {
                auto* s = static_cast<std::string*>(o);
                // Values of all columns and rows are run together without separators, so a query
                // that returns several must add its own, as the one building "key=value;" does.
                for (int i = 0; i < n; ++i) *s += vals[i] ? vals[i] : "NULL";
                return 0;
            },
            &out, nullptr);
    }
    // Stands outside the if because sqlite3_open normally hands back a handle even when it fails,
    // and that handle needs closing too. Closing null does nothing.
    sqlite3_close(db);
    return out;
}

class UserDefaultTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = dir.file("store.sqlite");
};

TEST_F(UserDefaultTest, ValuesSurviveReopenWithTheirTypes) {
    // The quote would end a string literal if the key were pasted into the SQL text, so this key
    // comes back intact only if the store treats it as data.
    const std::string nasty = "k'); DROP TABLE kv; --";
    // The length is given because the constructor from a plain literal would stop at the NUL and
    // keep just "a". The five bytes are a, NUL, b and the two quotes.
    const std::string withNul("a\0b\"'", 5);
    {
        auto store = UserDefault::openFile(file);
        ASSERT_TRUE(store->isOpen());
        store->setIntegerForKey("coin_cat_num", 42);
        store->setIntegerForKey("min", INT_MIN);
        store->setIntegerForKey("max", INT_MAX);
        store->setBoolForKey("music_on", false);
        store->setBoolForKey("newcome_flag", true);
        store->setStringForKey("unlock_chapter_list", "1,2,5,");
        store->setStringForKey("empty", "");
        store->setStringForKey(nasty, withNul);
        store->setStringForKey("vivoNativeUserName", "玩家");
        store->setIntegerForKey("coin_cat_num", 43);  // overwrite
    }
    // The first handle was closed by the end of the block, so what is read here was loaded from
    // the file.
    auto store = UserDefault::openFile(file);
    EXPECT_EQ(store->getIntegerForKey("coin_cat_num"), 43);
    // The defaults in these reads differ from the stored values, here 7 against INT_MIN, so a key
    // that was lost would show.
    EXPECT_EQ(store->getIntegerForKey("min", 7), INT_MIN);
    EXPECT_EQ(store->getIntegerForKey("max"), INT_MAX);
    EXPECT_FALSE(store->getBoolForKey("music_on", true));
    EXPECT_TRUE(store->getBoolForKey("newcome_flag", false));
    EXPECT_EQ(store->getStringForKey("unlock_chapter_list", "1"), "1,2,5,");
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(store->getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(store->getStringForKey(nasty), withNul);
    EXPECT_EQ(store->getStringForKey("vivoNativeUserName"), "玩家");
    // Ten sets were made on nine different keys; the second set of coin_cat_num replaced its row
    // instead of adding one.
    EXPECT_EQ(rawQuery(file, "SELECT count(*) FROM kv"), "9");

    // Missing keys give the caller's default.
    EXPECT_EQ(store->getIntegerForKey("pass_levels", 1), 1);
    EXPECT_TRUE(store->getBoolForKey("active_online", true));
    EXPECT_EQ(store->getStringForKey("unlock_skin_list", "1"), "1");

    EXPECT_TRUE(store->hasKey("empty"));
    store->deleteKey("empty");
    EXPECT_FALSE(store->hasKey("empty"));
    EXPECT_EQ(store->getStringForKey("empty", "gone"), "gone");
}

TEST_F(UserDefaultTest, KeyOfAnotherTypeReadsAsDefault) {
    auto store = UserDefault::openFile(file);
    store->setIntegerForKey("i", 1);
    store->setBoolForKey("b", true);
    store->setStringForKey("s", "7");

    // Nothing is converted between types. The defaults are picked to expose a conversion: the int
    // 1 would turn into true here, and the text "7" would turn into 7 below.
    EXPECT_FALSE(store->getBoolForKey("i", false));
    EXPECT_EQ(store->getStringForKey("i", "d"), "d");
    EXPECT_EQ(store->getIntegerForKey("b", -1), -1);
    EXPECT_EQ(store->getStringForKey("b", "d"), "d");
    EXPECT_EQ(store->getIntegerForKey("s", -1), -1);
    EXPECT_TRUE(store->getBoolForKey("s", true));

    // Writing another type replaces the type along with the value.
    store->setStringForKey("i", "now text");
    EXPECT_EQ(store->getIntegerForKey("i", -1), -1);
    EXPECT_EQ(store->getStringForKey("i"), "now text");
}

TEST_F(UserDefaultTest, DamagedRowsReadAsDefaultAndAreLeftOutOfTheListing) {
    {
        auto store = UserDefault::openFile(file);
        store->setIntegerForKey("a_good", 5);
        store->setBoolForKey("b_flag", true);
        store->setStringForKey("c_text", "x");
    }
    // The columns are key, type and value. By the log lines below, type 1 is int, 2 is bool and 3
    // is text, while 9 is none of them. 1099511627776 is 2 to the power 40: SQLite holds it as an
    // integer, but it does not fit a 32-bit int.
    rawQuery(file,
             "INSERT INTO kv VALUES('int_as_text', 1, 'abc'), ('too_big', 1, 1099511627776), "
             "('odd_type', 9, 1), ('bool_as_real', 2, 1.5), ('text_as_int', 3, 12)");
    qvtest::LogCapture log;
    auto store = UserDefault::openFile(file);
    EXPECT_EQ(store->getIntegerForKey("int_as_text", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("too_big", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("odd_type", -1), -1);
    EXPECT_FALSE(store->getBoolForKey("bool_as_real", false));
    EXPECT_EQ(store->getStringForKey("text_as_int", "d"), "d");

    const auto entries = store->allEntries();
    // The file holds eight rows, three good ones and five written raw. Four of the raw ones have a
    // value that does not match their type, or an unknown type, and are left out.
    ASSERT_EQ(entries.size(), 4u);  // too_big is a well-formed int row, only beyond int
    EXPECT_EQ(entries[0].key, "a_good");
    EXPECT_EQ(entries[0].type, UserDefault::Type::Int);
    EXPECT_EQ(entries[0].text, "5");
    EXPECT_EQ(entries[1].key, "b_flag");
    EXPECT_EQ(entries[1].type, UserDefault::Type::Bool);
    EXPECT_EQ(entries[1].text, "true");
    EXPECT_EQ(entries[2].key, "c_text");
    EXPECT_EQ(entries[2].type, UserDefault::Type::String);
    EXPECT_EQ(entries[2].text, "x");
    EXPECT_EQ(entries[3].key, "too_big");
    // Each wrong value is named once with the value used in its place, however often it is read.
    EXPECT_EQ(store->getIntegerForKey("int_as_text", -1), -1);
    EXPECT_TRUE(log.contains("key 'int_as_text' holds \"abc\" (stored as int), not an int; using -1"));
    EXPECT_TRUE(log.contains("key 'too_big' holds 1099511627776, outside the int range; using -1"));
    EXPECT_TRUE(log.contains("key 'bool_as_real' holds 1.5 (stored as bool), not a bool; using false"));
    EXPECT_TRUE(log.contains("key 'text_as_int' holds 12 (stored as text), not a text; using \"d\""));
    const auto lines = log.lines();
    // Counts the lines, since contains() would also pass if the second read of the key had logged
    // again.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("'int_as_text' holds") != std::string::npos; }),
              1);
}

TEST_F(UserDefaultTest, StoreIsInWalMode) {
    auto store = UserDefault::openFile(file);
    store->setIntegerForKey("k", 1);
    // WAL mode is recorded in the database file itself, so this separate connection reports what
    // the store has set.
    EXPECT_EQ(rawQuery(file, "PRAGMA journal_mode"), "wal");
}

// One way for a path to be no usable store. The name also becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct BadStore {
    const char* name;
    std::function<std::string(const qvtest::TempDir&)> prepare;  // returns the path to open
};

// Found by GoogleTest through the argument's namespace, so it has to live beside BadStore. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const BadStore& b, std::ostream* os) { *os << b.name; }

class UnopenableStore : public ::testing::TestWithParam<BadStore> {};

TEST_P(UnopenableStore, LogsAndActsNeutral) {
    qvtest::TempDir dir;
    const std::string path = GetParam().prepare(dir);
    // "skip" is a marker returned by prepare, not a path; the macro leaves the test body at once.
    if (path == "skip") GTEST_SKIP() << "file permissions do not bind this user";
    const bool existed = std::filesystem::exists(path);
    // Stays empty for a missing path or a directory, which turns off the comparison of contents at
    // the end.
    const std::string before = existed && std::filesystem::is_regular_file(path) ? readAll(path) : "";

    qvtest::LogCapture log;
    auto store = UserDefault::openFile(path);
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(log.contains("UserDefault: cannot open store")) << GetParam().name;

    store->setIntegerForKey("coin_cat_num", 9);
    store->setBoolForKey("music_on", false);
    store->setStringForKey("s", "v");
    store->deleteKey("s");
    EXPECT_TRUE(log.contains("dropping write of key 'coin_cat_num'"));
    // Defaults again differ from what was just set, 3 against 9, so a dropped write that lingered
    // in memory would be noticed.
    EXPECT_EQ(store->getIntegerForKey("coin_cat_num", 3), 3);
    EXPECT_TRUE(store->getBoolForKey("music_on", true));
    EXPECT_EQ(store->getStringForKey("s", "d"), "d");
    EXPECT_FALSE(store->hasKey("coin_cat_num"));
    EXPECT_TRUE(store->allEntries().empty());

    // Whatever was there is left alone.
    if (!before.empty()) {
        EXPECT_EQ(readAll(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableStore,
    ::testing::Values(
        BadStore{"MissingDirectory", [](const qvtest::TempDir& d) { return d.file("no/such/dir/s.sqlite"); }},
        BadStore{"PathIsADirectory", [](const qvtest::TempDir& d) { return d.path(); }},
        BadStore{"EmptyPath", [](const qvtest::TempDir&) { return std::string{}; }},
        BadStore{"NotADatabase",
                 [](const qvtest::TempDir& d) {
                     const std::string p = d.file("s.sqlite");
                     // SQLite reads the header lazily, so opening such a file can succeed and the
                     // first statement fails. The filler makes the file longer than the 100-byte
                     // header.
                     writeAll(p, std::string("this is a text file, not a database\n") + std::string(5000, 'x'));
                     return p;
                 }},
        BadStore{"ForeignKvTable",
                 [](const qvtest::TempDir& d) {
                     const std::string p = d.file("s.sqlite");
                     // A healthy database with a table of the right name but other columns, so a
                     // check of the table's name alone would accept it.
                     rawQuery(p, "CREATE TABLE kv(name TEXT, blob BLOB); INSERT INTO kv VALUES('a', x'00')");
                     return p;
                 }},
        BadStore{"ReadOnlyFile",
                 [](const qvtest::TempDir& d) {
                     // Root may write whatever the permission bits say, so the case would prove
                     // nothing for that user.
                     if (::geteuid() == 0) return std::string("skip");
                     const std::string p = d.file("s.sqlite");
                     // Table and journal mode are set up beforehand, so that the missing write
                     // permission is what stands in the way.
                     rawQuery(p, "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, type, value)");
                     std::filesystem::permissions(p, std::filesystem::perms::owner_read);
                     return p;
                 }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UserDefaultTest, SharedInstanceFollowsReset) {
    auto& files = qv::FileUtils::getInstance();
    const std::string savedWritable = files.getWritablePath();
    // The default file lies in the writable path, so it is pointed at the scratch directory before
    // the default store is first opened here.
    files.setWritablePath(dir.path());

    UserDefault::resetInstance(file);
    UserDefault::getInstance().setIntegerForKey("where", 1);
    EXPECT_EQ(UserDefault::getInstance().path(), file);

    UserDefault::resetInstance();  // back to the default file, opened on next use
    EXPECT_EQ(UserDefault::getInstance().path(), dir.file(UserDefault::kDefaultFileName));
    EXPECT_FALSE(UserDefault::getInstance().hasKey("where"));
    UserDefault::getInstance().setIntegerForKey("where", 2);

    // The same key holds 1 in one file and 2 in the other, so each switch shows which file is
    // really open.
    UserDefault::resetInstance(file);
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("where"), 1);

    UserDefault::resetInstance();
    EXPECT_EQ(UserDefault::getInstance().getIntegerForKey("where"), 2);

    UserDefault::resetInstance();  // leave no store open in a directory this test removes
    // Comes after the reset, with no getInstance() in between that would open a store again. The
    // checks above are EXPECT, so a failed one still gets here.
    files.setWritablePath(savedWritable);
}

// Another program holding the write lock: the set values stay readable, and the first write
// after the lock is gone stores every one of them, with the line saying who has the file.
TEST_F(UserDefaultTest, WritesRefusedByALockedFileAreKeptAndStoredLater) {
    auto store = UserDefault::openFile(file);
    ASSERT_TRUE(store->isOpen());
    store->setIntegerForKey("coin_cat_num", 10);
    store->setStringForKey("old", "gone soon");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without writing a row. In WAL mode others can
    // still read, so the store's writes are refused but its reads go on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        qvtest::LogCapture log;
        store->setIntegerForKey("coin_cat_num", 250);
        store->setBoolForKey("music_on", false);
        store->setStringForKey("evalue_chapter_1", "1-3,");
        store->setIntegerForKey("coin_cat_num", 260);  // the newest value of a key wins
        store->deleteKey("old");
        EXPECT_TRUE(log.contains("held by another program")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_FALSE(store->flush());
    }
    // Five calls were refused, two of them for coin_cat_num, which leaves four keys. The deletion
    // of "old" counts as one of them.
    EXPECT_EQ(store->keptCount(), 4u);
    // Reads see the kept values, with the usual typing.
    EXPECT_EQ(store->getIntegerForKey("coin_cat_num"), 260);
    EXPECT_FALSE(store->getBoolForKey("music_on", true));
    // A kept bool read as an int gives the default, the same as a stored one would.
    EXPECT_EQ(store->getIntegerForKey("music_on", 7), 7);
    EXPECT_EQ(store->getStringForKey("evalue_chapter_1"), "1-3,");
    // The row is still in the file here; the kept deletion hides it.
    EXPECT_FALSE(store->hasKey("old"));
    const auto entries = store->allEntries();
    // Four kept keys less the deleted one. The listing is sorted by key, not by time of setting,
    // which puts music_on last.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "coin_cat_num");
    EXPECT_EQ(entries[0].text, "260");
    EXPECT_EQ(entries[2].key, "music_on");
    EXPECT_EQ(entries[2].text, "false");

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Releasing the lock stores nothing by itself: the file has its old 10 until the store writes
    // again.
    EXPECT_EQ(rawQuery(file, "SELECT value FROM kv WHERE key = 'coin_cat_num'"), "10");

    store->setIntegerForKey("pass_levels", 3);
    EXPECT_EQ(store->keptCount(), 0u);
    // This one write carried the four kept changes with it. "old" is gone, coin_cat_num has its
    // newest value, and false is stored as 0.
    EXPECT_EQ(rawQuery(file, "SELECT key || '=' || value || ';' FROM kv ORDER BY key"),
              "coin_cat_num=260;evalue_chapter_1=1-3,;music_on=0;pass_levels=3;");
}

TEST_F(UserDefaultTest, KeptValuesAreStoredByFlushOrOnClose) {
    auto store = UserDefault::openFile(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    {
        qvtest::LogCapture log;
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Set while the lock is held and released right after, so the value exists just in the
        // store's memory when flush() is called.
        store->setIntegerForKey("a", 1);
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(rawQuery(file, "SELECT value FROM kv WHERE key = 'a'"), "1");

        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store->setIntegerForKey("b", 2);
        // The lock must be gone before the store is destroyed, as closing is its last chance to
        // write "b".
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        store.reset();
    }
    sqlite3_close(other);
    EXPECT_EQ(rawQuery(file, "SELECT value FROM kv WHERE key = 'b'"), "2");
}

}  // namespace

// The sets of a batch reach the file together when the outermost batch ends; reads see them at
// once, and a second connection (the next start) sees none of them before.
TEST_F(UserDefaultTest, ABatchCommitsItsSetsTogetherAndNestedOnesJoinIt) {
    auto store = UserDefault::openFile(file);
    // Stored before the batch, so that the second connection has an old value, 10, to see while
    // the batch is open.
    store->setIntegerForKey("coin_cat_num", 10);
    {
        UserDefault::Batch outer(*store);
        store->setIntegerForKey("coin_cat_num", 140);
        {
            UserDefault::Batch inner(*store);
            store->setStringForKey("rankvalue", "rd_0_1_1");
            // Deleting a key that does not exist is part of the batch too and must not spoil it.
            store->deleteKey("gone");
        }
        // The inner batch has ended here, but the outer one has not, so the two checks below must
        // still find the old state in the file.
        EXPECT_EQ(store->getStringForKey("rankvalue"), "rd_0_1_1");
        EXPECT_EQ(UserDefault::openFile(file)->getIntegerForKey("coin_cat_num"), 10);
        EXPECT_FALSE(UserDefault::openFile(file)->hasKey("rankvalue"));
    }
    auto next = UserDefault::openFile(file);
    EXPECT_EQ(next->getIntegerForKey("coin_cat_num"), 140);
    EXPECT_EQ(next->getStringForKey("rankvalue"), "rd_0_1_1");
    EXPECT_EQ(store->keptCount(), 0u);
}

// The hook sees every writing statement; one that throws ends the session there, and what the
// open transaction held is gone, as after a kill.
TEST_F(UserDefaultTest, AStatementHookThatThrowsEndsTheSessionWithoutTheOpenTransaction) {
    struct Ended {};
    // WAL mode keeps two side files next to the store. All three go, so that nothing from the
    // round before reaches the new one; removing a file that is not there is no error.
    const auto removeStore = [this] {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file + end);
    };
    // n is the statement the hook throws at: 1 is BEGIN, 2 and 3 are the sets, 4 is COMMIT.
    for (int n = 1; n <= 4; ++n) {
        removeStore();
        auto store = UserDefault::openFile(file);
        int count = 0;
        // Installed after the store is open, so count starts at the batch's BEGIN. The hook refers
        // to locals of this round and must be cleared before they go.
        UserDefault::setStatementHook([&] {
            if (++count == n) throw Ended{};
        });
        bool ended = false;
        try {
            UserDefault::Batch batch(*store);  // BEGIN, two sets, COMMIT
            store->setIntegerForKey("a", 1);
            store->setIntegerForKey("b", 2);
        } catch (const Ended&) {
            ended = true;
        }
        UserDefault::setStatementHook({});
        // The statements run in the batch's destructor at the end of the try block, and the
        // exception does not leave it. The session's end shows in isOpen() instead.
        EXPECT_FALSE(ended) << "the batch's statements run when it ends";
        // No further statement ran after the throw.
        EXPECT_EQ(count, n);
        EXPECT_FALSE(store->isOpen());
        auto next = UserDefault::openFile(file);
        // The hook is called after its statement has run, so at n = 4 the commit is already done
        // and both keys are there. For 1 to 3 neither is.
        EXPECT_EQ(next->hasKey("a"), n == 4) << n;
        EXPECT_EQ(next->hasKey("b"), n == 4) << n;
    }
    // A lone set is its own statement: the hook ends the session after it, and it is stored.
    removeStore();
    auto store = UserDefault::openFile(file);
    UserDefault::setStatementHook([] { throw Ended{}; });
    // Outside a batch the set runs its statement within the call, so here the exception does reach
    // the caller.
    EXPECT_THROW(store->setIntegerForKey("a", 1), Ended);
    UserDefault::setStatementHook({});
    EXPECT_EQ(UserDefault::openFile(file)->getIntegerForKey("a"), 1);
}
