// The settings store under failing saves, in SQLite's own manner: a file layer over the
// default one fails the Nth write, the Nth sync, or runs out of space, for every N a flush
// makes. Afterwards the file holds the old values or the new ones, whole, and passes the
// integrity check; the flush answered failed and kept the new values for the next attempt.
// A store another connection is writing answers pending at once and saves when it can.
#include <sqlite3.h>

#include <map>
#include <string>

#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "engine/storage/settings_store.h"
#include "services_support.h"

using engine::FlushResult;
using engine::SettingsStore;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

enum class Fault { Write, Sync, Full };

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::Write:
            return "write";
        case Fault::Sync:
            return "sync";
        case Fault::Full:
            return "full";
    }
    return "";
}

// Counts the writes and syncs of every file SQLite opens through it and, when armed, fails
// the chosen one. Made the default file layer for its lifetime.
class FaultyFiles {
  public:
    FaultyFiles() {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "faulty";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = open;
        m_vfs.pNext = nullptr;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FaultyFiles() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
        s_armed = false;
    }
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

    /// Counts from zero; with `failAt` > 0 the failAt-th call of `fault`'s kind fails.
    void arm(Fault fault, int failAt) {
        s_fault = fault;
        s_failAt = failAt;
        s_calls = 0;
        s_armed = true;
    }
    void disarm() { s_armed = false; }
    /// Calls of the armed kind since arm().
    int calls() const { return s_calls; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // lies right behind this struct
    };

    static File* self(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* real(sqlite3_file* file) { return self(file)->real; }

    // True when this call is the one to fail.
    static bool strikes(bool isWrite) {
        if (!s_armed || (s_fault == Fault::Sync) == isWrite) return false;
        return ++s_calls == s_failAt;
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* wrapper = self(file);
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        const int opened = s_real->xOpen(s_real, name, wrapper->real, flags, outFlags);
        wrapper->base.pMethods = wrapper->real->pMethods ? &kMethods : nullptr;
        return opened;
    }
    static int closeFile(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    }
    static int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        if (strikes(true)) return s_fault == Fault::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (strikes(false)) return SQLITE_IOERR_FSYNC;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xUnlock(real(f), level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* argument) {
        return real(f)->pMethods->xFileControl(real(f), op, argument);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int count, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, count, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return real(f)->pMethods->xUnfetch(real(f), offset, page);
    }

    static constexpr sqlite3_io_methods kMethods = {3,
                                                    closeFile,
                                                    read,
                                                    write,
                                                    truncate,
                                                    sync,
                                                    fileSize,
                                                    lock,
                                                    unlock,
                                                    checkReservedLock,
                                                    fileControl,
                                                    sectorSize,
                                                    deviceCharacteristics,
                                                    shmMap,
                                                    shmLock,
                                                    shmBarrier,
                                                    shmUnmap,
                                                    fetch,
                                                    unfetch};

    static inline sqlite3_vfs* s_real = nullptr;
    static inline bool s_armed = false;
    static inline Fault s_fault = Fault::Write;
    static inline int s_failAt = 0;
    static inline int s_calls = 0;
    sqlite3_vfs m_vfs{};
};

// Every value of the store at `path`, and its integrity check, through a plain connection.
struct Snapshot {
    std::map<std::string, int> values;
    std::string integrity;
};

Snapshot snapshot(const std::string& path) {
    Snapshot seen;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                seen.values[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                    sqlite3_column_int(statement, 1);
            }
        }
        sqlite3_finalize(statement);
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            seen.integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return seen;
}

// Before: a played level. After: its better result, the next level and enough long keys that
// the flush spans several pages.
std::map<std::string, int> oldValues() {
    return {{"star_classic11", 1}, {"score_classic11", 50}, {"unlocked_classic12", 1}};
}

std::map<std::string, int> newValues() {
    std::map<std::string, int> values = {{"star_classic11", 3},
                                         {"score_classic11", 150},
                                         {"unlocked_classic12", 1},
                                         {"unlocked_classic13", 1}};
    for (int i = 0; i < 60; ++i) values["played_" + std::string(80, 'p') + std::to_string(i)] = i;
    return values;
}

void writeAll(SettingsStore& store, const std::map<std::string, int>& values) {
    for (const auto& [key, value] : values) store.setInt(key, value);
}

// The old values on disk; the store open on them with the new ones written, not flushed.
void prepare(SettingsStore& store, const std::string& path) {
    {
        SettingsStore first;
        ASSERT_TRUE(first.open(path));
        writeAll(first, oldValues());
        ASSERT_EQ(first.flush(), FlushResult::Saved);
    }
    ASSERT_TRUE(store.open(path));
    writeAll(store, newValues());
}

TEST(SettingsStoreFaults, EveryFailingWriteOrSyncOfAFlushLeavesOldOrNewValuesWhole) {
    FaultyFiles files;
    for (const Fault fault : {Fault::Write, Fault::Sync, Fault::Full}) {
        // How many calls of this kind one clean flush makes.
        int calls = 0;
        {
            TempDir dir;
            SettingsStore store;
            prepare(store, dir / "settings.sqlite");
            files.arm(fault, 0);
            ASSERT_EQ(store.flush(), FlushResult::Saved);
            calls = files.calls();
            files.disarm();
        }
        ASSERT_GT(calls, 0) << faultName(fault);
        for (int failAt = 1; failAt <= calls; ++failAt) {
            SCOPED_TRACE(std::string(faultName(fault)) + " " + std::to_string(failAt) + " of " +
                         std::to_string(calls));
            TempDir dir;
            const std::string path = dir / "settings.sqlite";
            LogCapture logs;
            SettingsStore store;
            prepare(store, path);
            files.arm(fault, failAt);
            EXPECT_EQ(store.flush(), FlushResult::Failed);
            files.disarm();
            EXPECT_FALSE(store.failure().empty());
            EXPECT_EQ(logs.lines().size(), 1u);

            const Snapshot after = snapshot(path);
            EXPECT_EQ(after.integrity, "ok");
            EXPECT_TRUE(after.values == oldValues() || after.values == newValues())
                << after.values.size() << " values";
            // The session still shows what it wrote, and the next flush keeps it.
            EXPECT_EQ(store.getInt("star_classic11"), 3);
            EXPECT_EQ(store.flush(), FlushResult::Saved);
            EXPECT_TRUE(store.failure().empty());
            store.close();
            const Snapshot saved = snapshot(path);
            EXPECT_EQ(saved.integrity, "ok");
            EXPECT_TRUE(saved.values == newValues()) << saved.values.size() << " values";
        }
    }
}

// Another game on the same folder, in the middle of its own save.
class WriteLockHolder {
  public:
    explicit WriteLockHolder(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLockHolder() { release(); }
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;

    void release() {
        if (!m_db) return;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

  private:
    sqlite3* m_db = nullptr;
};

TEST(SettingsStoreFaults, ALockedStoreIsPendingThenSavedOnceFree) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    LogCapture logs;
    SettingsStore store;
    prepare(store, path);
    WriteLockHolder other(path);

    EXPECT_EQ(store.flush(), FlushResult::Pending);
    store.setInt("theme_r", 233);
    EXPECT_EQ(store.flush(), FlushResult::Pending);
    EXPECT_EQ(logs.lines().size(), 1u);  // one line for the whole wait
    EXPECT_TRUE(store.failure().empty());
    EXPECT_EQ(store.getInt("theme_r"), 233);
    EXPECT_TRUE(snapshot(path).values == oldValues());

    // Freed: the director's retry writes everything held, with no flush asked for.
    other.release();
    engine::Director::instance().scheduler().update(SettingsStore::kRetrySeconds);
    std::map<std::string, int> expected = newValues();
    expected["theme_r"] = 233;
    const Snapshot saved = snapshot(path);
    EXPECT_EQ(saved.integrity, "ok");
    EXPECT_TRUE(saved.values == expected) << saved.values.size() << " values";
    EXPECT_EQ(store.flush(), FlushResult::Saved);
}

// Another game on the same folder is in the middle of a save as this one starts: the store
// opens with its values, and this launch's writes wait for the lock.
TEST(SettingsStoreFaults, AStoreOpenedWhileAnotherProcessWritesItOpensAndWaits) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    {
        SettingsStore first;
        ASSERT_TRUE(first.open(path));
        writeAll(first, oldValues());
    }
    WriteLockHolder other(path);
    LogCapture logs;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.failure().empty());
    EXPECT_EQ(store.getInt("star_classic11"), 1);
    store.setInt("star_classic11", 3);
    EXPECT_EQ(store.flush(), FlushResult::Pending);
    other.release();
    EXPECT_EQ(store.flush(), FlushResult::Saved);
    EXPECT_EQ(snapshot(path).values["star_classic11"], 3);
}

// What every flush event of the log at `path` says, in order.
std::vector<std::string> flushResults(const std::string& path) {
    std::vector<std::string> results;
    const std::string text = services_test::readFile(path);
    const std::string mark = "\"type\":\"flush\",\"result\":\"";
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos;) {
        at += mark.size();
        results.push_back(text.substr(at, text.find('"', at) - at));
    }
    return results;
}

// The events log's flush comes after the commit and says what it achieved; the player is told
// once, at the first failure, and never for a wait.
TEST(SettingsStoreFaults, TheFlushEventAndTheListenerSayWhatHappened) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    const std::string events = dir / "events.jsonl";
    ASSERT_TRUE(engine::EventLog::instance().open(events));
    std::vector<std::string> told;
    {
        FaultyFiles files;
        LogCapture logs;
        SettingsStore store;
        store.setFailureListener([&told](const std::string& why) { told.push_back(why); });
        prepare(store, path);
        {
            WriteLockHolder other(path);
            store.flush();
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            files.arm(Fault::Full, 1);
            store.flush();
        }
        files.disarm();
        store.flush();
    }
    engine::EventLog::instance().close();
    // prepare's flush and close, then this store's flushes and its close.
    EXPECT_EQ(flushResults(events), (std::vector<std::string>{"saved", "saved", "pending", "failed",
                                                              "failed", "saved", "saved"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("full"), std::string::npos) << told[0];
}

}  // namespace
