// One SQLite table kv(key, type, value) in WAL mode with synchronous=NORMAL.
//
// Why these settings: in WAL mode a commit appends the transaction to the -wal file and returns
// once write() has handed it to the kernel. A killed or crashed process cannot lose what the
// kernel already holds, so every acknowledged set survives a process crash, and SQLite replays
// or ignores the WAL tail on the next open, so the file is never left torn. Only a power cut or
// kernel crash can drop the last few commits (never corrupt the file); synchronous=FULL would
// close that gap with an fsync per set, which on phone flash costs milliseconds on the main
// thread for every coin counted. The player's record is worth a crash-proof store, not a stall.
//
// Statements are prepared once and kept; keys and values are always bound as parameters.
//
// A write that fails (in practice: another program holds the file's write lock, since the game
// locks its own data directory) must neither stall the frame for long nor lose the value: the
// busy wait is short, the value is kept in memory, where reads find it, and every later write
// (or flush) first tries to store all kept values in one transaction.
#include "engine/system/UserDefault.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/system/FileUtils.h"

namespace qv {
namespace {

// Type codes as stored in the type column; fixed numbers, never the enum's order.
constexpr int kStoredInt = 1;
constexpr int kStoredBool = 2;
constexpr int kStoredString = 3;
constexpr int kDeleted = 0;  // a kept delete, never stored

// Long enough to ride out another connection's single commit, short enough not to drop frames
// when the file is held for good.
constexpr int kBusyTimeoutMs = 50;

bool heldElsewhere(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kSelect = "SELECT type, value FROM kv WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kAll = "SELECT key, type, value FROM kv ORDER BY key";

// Resets a statement whatever way the step ended, so it is ready for the next call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

int bindKey(sqlite3_stmt* s, const std::string& key) {
    return sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::function<void()>& statementHook() {
    static std::function<void()> hook;
    return hook;
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    const int n = sqlite3_column_bytes(s, col);
    return p && n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string{};
}

}  // namespace

struct UserDefault::Impl {
    std::string path;
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* all = nullptr;

    // Values whose write failed, newest per key; reads see them before the file.
    struct Kept {
        int type = kDeleted;
        sqlite3_int64 number = 0;
        std::string text;
    };
    std::map<std::string, Kept> kept;
    // Open Batch scopes; while above 0 every set is kept until the outermost one ends.
    int batchDepth = 0;
    // A write failed and nothing has been stored since.
    bool failing = false;
    // Keys whose wrong value was reported; a read on every frame must not flood the log.
    std::set<std::string> reported;

    ~Impl() {
        if (!kept.empty() && upsert && !flushKept(true))
            QV_LOG("UserDefault: closing store %s with %zu values that could not be written; they are lost",
                   path.c_str(), kept.size());
        close();
    }

    void close() {
        for (sqlite3_stmt** s : {&select, &upsert, &remove, &all}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    bool fail(const char* what) {
        QV_LOG("UserDefault: cannot open store %s: %s (%s); values read as defaults and writes are dropped",
               path.c_str(), what, db ? sqlite3_errmsg(db) : "no connection");
        close();
        return false;
    }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Every statement that writes goes through here, so the hook sees each one once it has run.
    int afterWrite(int rc) {
        if (!statementHook()) return rc;
        try {
            statementHook()();
        } catch (...) {
            // The session ends here: closing with the transaction open drops it, as a kill would.
            QV_LOG("UserDefault: the session of store %s ended after a write; what was not committed is gone",
                   path.c_str());
            kept.clear();
            close();
            throw;
        }
        return rc;
    }

    int execWrite(const char* sql) { return afterWrite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

    bool prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    }

    bool open() {
        if (path.empty()) {
            QV_LOG("UserDefault: cannot open store: empty path; values read as defaults and writes are dropped");
            return false;
        }
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail("open failed");
        // SQLite quietly falls back to read-only for a write-protected file; a store that
        // cannot take writes would lose every change the game makes, so refuse it outright.
        if (sqlite3_db_readonly(db, "main") == 1) return fail("file is read-only");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        // Everything is checked before anything is written, so a file that is not our store
        // (not a database, or another program's kv table) is left exactly as it was.
        sqlite3_stmt* probe = nullptr;
        if (!prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &probe))
            return fail("not a usable database");
        const int found = sqlite3_step(probe);
        sqlite3_finalize(probe);
        if (found != SQLITE_ROW && found != SQLITE_DONE) return fail("not a usable database");
        if (found == SQLITE_ROW && !prepareAll()) return fail("the kv table has an unexpected shape");

        sqlite3_stmt* mode = nullptr;
        std::string journal;
        if (prepare("PRAGMA journal_mode=WAL", &mode) && sqlite3_step(mode) == SQLITE_ROW)
            journal = columnText(mode, 0);
        sqlite3_finalize(mode);
        if (journal != "wal") return fail("WAL journal mode unavailable");
        if (!exec("PRAGMA synchronous=NORMAL")) return fail("cannot set synchronous mode");

        if (found == SQLITE_DONE && (!exec(kSchema) || !prepareAll())) return fail("cannot create the kv table");
        return true;
    }

    bool prepareAll() {
        return prepare(kSelect, &select) && prepare(kUpsert, &upsert) && prepare(kDelete, &remove) &&
               prepare(kAll, &all);
    }

    // Runs the select for key; calls onRow(type, stmt) when found. False when missing or failed.
    template <typename F>
    bool find(const std::string& key, F&& onRow) {
        if (!select) return false;
        StatementUse use(select);
        bindKey(select, key);
        const int rc = sqlite3_step(select);
        if (rc == SQLITE_ROW) {
            onRow(sqlite3_column_int(select, 0), select);
            return true;
        }
        if (rc != SQLITE_DONE) QV_LOG("UserDefault: cannot read key '%s': %s", key.c_str(), sqlite3_errmsg(db));
        return false;
    }

    // One line per key until the key is written again.
    void reportWrongValue(const std::string& key, int type, sqlite3_stmt* s, const char* wanted,
                          const std::string& used, bool pastIntRange = false) {
        if (!reported.insert(key).second) return;
        const char* kinds[] = {"nothing", "int", "bool", "text"};
        const char* stored = type >= kStoredInt && type <= kStoredString ? kinds[type] : "an unknown type";
        std::string found;
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER:
                found = type == kStoredBool ? (sqlite3_column_int64(s, 1) != 0 ? "true" : "false")
                                            : std::to_string(sqlite3_column_int64(s, 1));
                break;
            case SQLITE_TEXT: found = "\"" + columnText(s, 1) + "\""; break;
            case SQLITE_NULL: found = "null"; break;
            case SQLITE_FLOAT: {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", sqlite3_column_double(s, 1));
                found = buf;
                break;
            }
            default: found = "a blob"; break;
        }
        if (pastIntRange)
            QV_LOG("UserDefault: key '%s' holds %s, outside the int range; using %s", key.c_str(), found.c_str(),
                   used.c_str());
        else
            QV_LOG("UserDefault: key '%s' holds %s (stored as %s), not %s; using %s", key.c_str(), found.c_str(), stored,
                   wanted, used.c_str());
    }

    const Kept* keptValue(const std::string& key) const {
        auto it = kept.find(key);
        return it == kept.end() ? nullptr : &it->second;
    }

    // One write of one value; the SQLite result code.
    int writeOne(const std::string& key, const Kept& v) {
        sqlite3_stmt* s = v.type == kDeleted ? remove : upsert;
        int rc;
        {
            StatementUse use(s);
            bindKey(s, key);
            if (v.type != kDeleted) {
                sqlite3_bind_int(s, 2, v.type);
                if (v.type == kStoredString)
                    sqlite3_bind_text(s, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(s, 3, v.number);
            }
            rc = sqlite3_step(s);
        }
        // Only once the statement is reset: the hook may close the store.
        rc = afterWrite(rc);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    void reportFailure(int rc, const std::string& key) {
        failing = true;
        if (heldElsewhere(rc))
            QV_LOG("UserDefault: cannot write key '%s': the store %s is held by another program; %zu values kept "
                   "in memory until a later write can store them",
                   key.c_str(), path.c_str(), kept.size());
        else
            QV_LOG("UserDefault: cannot write key '%s': %s; %zu values kept in memory until a later write can "
                   "store them",
                   key.c_str(), sqlite3_errmsg(db), kept.size());
    }

    // Stores every kept value in one transaction, so a half-recorded change never reaches the
    // file. True when nothing is kept any more. The retries that ride on later writes do not
    // wait: the file is known to be held, and each wait would stall another frame.
    bool flushKept(bool wait) {
        if (kept.empty()) return true;
        if (!upsert) return false;
        const std::string& first = kept.begin()->first;
        if (!wait) sqlite3_busy_timeout(db, 0);
        int rc = execWrite("BEGIN IMMEDIATE");
        if (!wait) sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (rc != SQLITE_OK) {
            reportFailure(rc, first);
            return false;
        }
        for (const auto& [key, v] : kept) {
            rc = writeOne(key, v);
            if (rc != SQLITE_OK) break;
        }
        if (rc == SQLITE_OK) rc = execWrite("COMMIT");
        if (rc != SQLITE_OK) {
            reportFailure(rc, first);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        if (failing)
            QV_LOG("UserDefault: store %s takes writes again; %zu kept values written", path.c_str(), kept.size());
        failing = false;
        kept.clear();
        return true;
    }

    void put(const std::string& key, Kept v, const char* what) {
        reported.erase(key);
        if (!upsert) {
            QV_LOG("UserDefault: store not open, dropping %s of key '%s'", what, key.c_str());
            return;
        }
        if (batchDepth > 0) {
            kept[key] = std::move(v);
            return;
        }
        if (kept.empty()) {
            const int rc = writeOne(key, v);
            if (rc == SQLITE_OK) return;
            kept[key] = std::move(v);
            reportFailure(rc, key);
            return;
        }
        kept[key] = std::move(v);
        flushKept(false);
    }
};
namespace {
struct SharedSlot {
    std::mutex mutex;
    std::unique_ptr<UserDefault> store;
    std::string path;  // empty: the default file in the writable directory
};
SharedSlot& shared() {
    static SharedSlot slot;
    return slot;
}
}  // namespace

UserDefault& UserDefault::getInstance() {
    SharedSlot& slot = shared();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.store) {
        const std::string path =
            slot.path.empty() ? FileUtils::getInstance().getWritablePath() + kDefaultFileName : slot.path;
        slot.store.reset(new UserDefault(path));
    }
    return *slot.store;
}

void UserDefault::resetInstance(const std::string& path) {
    SharedSlot& slot = shared();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.store.reset();
    slot.path = path;
    if (!path.empty()) slot.store.reset(new UserDefault(path));
}

std::unique_ptr<UserDefault> UserDefault::openFile(const std::string& path) {
    return std::unique_ptr<UserDefault>(new UserDefault(path));
}

UserDefault::UserDefault(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->open();
}

UserDefault::~UserDefault() = default;

bool UserDefault::isOpen() const { return impl_->db != nullptr; }

const std::string& UserDefault::path() const { return impl_->path; }

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    int result = defaultValue;
    if (const Impl::Kept* v = impl_->keptValue(key)) return v->type == kStoredInt ? static_cast<int>(v->number) : result;
    impl_->find(key, [&](int type, sqlite3_stmt* s) {
        if (type != kStoredInt || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            impl_->reportWrongValue(key, type, s, "an int", std::to_string(defaultValue));
            return;
        }
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < INT_MIN || v > INT_MAX) {
            impl_->reportWrongValue(key, type, s, "an int", std::to_string(defaultValue), true);
            return;
        }
        result = static_cast<int>(v);
    });
    return result;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    bool result = defaultValue;
    if (const Impl::Kept* v = impl_->keptValue(key)) return v->type == kStoredBool ? v->number != 0 : result;
    impl_->find(key, [&](int type, sqlite3_stmt* s) {
        if (type == kStoredBool && sqlite3_column_type(s, 1) == SQLITE_INTEGER)
            result = sqlite3_column_int64(s, 1) != 0;
        else
            impl_->reportWrongValue(key, type, s, "a bool", defaultValue ? "true" : "false");
    });
    return result;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::string result = defaultValue;
    if (const Impl::Kept* v = impl_->keptValue(key)) return v->type == kStoredString ? v->text : result;
    impl_->find(key, [&](int type, sqlite3_stmt* s) {
        if (type == kStoredString && sqlite3_column_type(s, 1) == SQLITE_TEXT)
            result = columnText(s, 1);
        else
            impl_->reportWrongValue(key, type, s, "a text", "\"" + defaultValue + "\"");
    });
    return result;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->put(key, {kStoredInt, value, {}}, "write");
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->put(key, {kStoredBool, value ? 1 : 0, {}}, "write");
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->put(key, {kStoredString, 0, value}, "write");
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (const Impl::Kept* v = impl_->keptValue(key)) return v->type != kDeleted;
    return impl_->find(key, [](int, sqlite3_stmt*) {});
}

bool UserDefault::firstReportOf(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->reported.insert(key).second;
}

std::optional<UserDefault::Type> UserDefault::typeOfKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::optional<Type> out;
    auto of = [](int type) -> std::optional<Type> {
        switch (type) {
            case kStoredInt: return Type::Int;
            case kStoredBool: return Type::Bool;
            case kStoredString: return Type::String;
            default: return std::nullopt;
        }
    };
    if (const Impl::Kept* v = impl_->keptValue(key)) return of(v->type);
    impl_->find(key, [&](int type, sqlite3_stmt*) { out = of(type); });
    return out;
}

void UserDefault::deleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->put(key, {kDeleted, 0, {}}, "delete");
}

UserDefault::Batch::Batch(UserDefault& store) : store_(store) {
    std::lock_guard<std::mutex> lock(store_.impl_->mutex);
    ++store_.impl_->batchDepth;
}

UserDefault::Batch::~Batch() {
    Impl& impl = *store_.impl_;
    std::lock_guard<std::mutex> lock(impl.mutex);
    if (--impl.batchDepth > 0) return;
    // Unwinding from an ended session: nothing is left to store.
    if (!impl.upsert) return;
    try {
        // While the file is known to be held, the batch waits no more than a single set does.
        impl.flushKept(!impl.failing);
    } catch (...) {
        // Only a statement hook throws; a destructor must not pass it on.
    }
}

void UserDefault::setStatementHook(std::function<void()> hook) { statementHook() = std::move(hook); }

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return !impl_->upsert || impl_->flushKept(true);
}

size_t UserDefault::keptCount() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->kept.size();
}

std::vector<UserDefault::Entry> UserDefault::allEntries() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<Entry> out;
    sqlite3_stmt* s = impl_->all;
    if (!s) return out;
    StatementUse use(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Entry e;
        e.key = columnText(s, 0);
        const int type = sqlite3_column_int(s, 1);
        const int valueType = sqlite3_column_type(s, 2);
        if (type == kStoredInt && valueType == SQLITE_INTEGER) {
            e.type = Type::Int;
            e.text = std::to_string(sqlite3_column_int64(s, 2));
        } else if (type == kStoredBool && valueType == SQLITE_INTEGER) {
            e.type = Type::Bool;
            e.text = sqlite3_column_int64(s, 2) != 0 ? "true" : "false";
        } else if (type == kStoredString && valueType == SQLITE_TEXT) {
            e.type = Type::String;
            e.text = columnText(s, 2);
        } else {
            QV_LOG("UserDefault: skipping key '%s' with unknown type %d", e.key.c_str(), type);
            continue;
        }
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) QV_LOG("UserDefault: cannot list keys: %s", sqlite3_errmsg(impl_->db));
    if (impl_->kept.empty()) return out;

    std::map<std::string, Entry> merged;
    for (Entry& e : out) merged.emplace(e.key, std::move(e));
    for (const auto& [key, v] : impl_->kept) {
        if (v.type == kDeleted) {
            merged.erase(key);
            continue;
        }
        Entry e{key, Type::String, v.text};
        if (v.type == kStoredInt) e = {key, Type::Int, std::to_string(v.number)};
        if (v.type == kStoredBool) e = {key, Type::Bool, v.number != 0 ? "true" : "false"};
        merged[key] = std::move(e);
    }
    out.clear();
    for (auto& [key, e] : merged) out.push_back(std::move(e));
    return out;
}

}  // namespace qv
