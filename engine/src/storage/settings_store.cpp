#include "engine/storage/settings_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "platform/device_files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Opening may wait a moment for another process's recovery of the log; a flush never waits
// (it is retried), and another process's write does not keep a sound store from opening.
constexpr int kOpenBusyTimeoutMs = 250;
// The last flush, at the end of a session, may: no later chance comes.
constexpr int kClosingBusyTimeoutMs = 1000;
constexpr const char* kRetryKey = "settingsRetry";

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row as text; empty when the statement fails.
std::string queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        if (value) text = reinterpret_cast<const char*>(value);
    }
    sqlite3_finalize(statement);
    return text;
}

// The full check: the quick one misses rows lost from the key index, and such a store then
// fails every write of those keys.
bool passesIntegrityCheck(sqlite3* db) {
    return queryText(db, "PRAGMA integrity_check") == "ok";
}

enum class Table { Missing, Ours, Foreign };

// Our table, or none yet (it is then added); a settings table of another shape cannot hold
// our values. Other tables in the file are left as they are.
Table settingsTable(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT type FROM sqlite_master WHERE name = 'settings' COLLATE NOCASE",
                           -1, &statement, nullptr) != SQLITE_OK) {
        return Table::Foreign;
    }
    int step = sqlite3_step(statement);
    const bool isTable =
        step == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "table";
    sqlite3_finalize(statement);
    if (step == SQLITE_DONE) return Table::Missing;
    if (!isTable) return Table::Foreign;

    // Columns as (name, declared type, not null, primary key).
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr) !=
        SQLITE_OK) {
        return Table::Foreign;
    }
    std::string columns;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        columns += reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        columns += ' ';
        columns += reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        columns += ' ' + std::to_string(sqlite3_column_int(statement, 3));
        columns += ' ' + std::to_string(sqlite3_column_int(statement, 5)) + ';';
    }
    sqlite3_finalize(statement);
    return step == SQLITE_DONE && columns == "key TEXT 0 1;value INTEGER 1 0;" ? Table::Ours
                                                                               : Table::Foreign;
}

// Why the disk or the folder, not the file, refused the store; empty when the fault may be
// the file's.
std::string notTheFilesFault(int extendedCode) {
    if (extendedCode == SQLITE_READONLY_DIRECTORY) return "its folder is not writable";
    switch (extendedCode & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "the disk failed";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "the file or its folder is not writable";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return {};
    }
}

// Journal, durability and the table, on a file that passed the checks. Taking the write lock
// proves that the store can be written, which opening it does not (a read-only index of the
// write-ahead log, say).
// While another process writes a store that has our table, that proof waits for the first flush.
bool configure(sqlite3* db, Table table) {
    if (queryText(db, "PRAGMA journal_mode=WAL") != "wal" || !exec(db, "PRAGMA synchronous=FULL")) {
        return false;
    }
    const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun == SQLITE_BUSY && table == Table::Ours) return true;
    return begun == SQLITE_OK &&
           exec(db,
                "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT "
                "NULL)") &&
           exec(db, "COMMIT");
}

// The store as a URI that tells SQLite the file cannot change while we read it.
std::string immutableUri(const std::string& path) {
    std::string uri = path.front() == '/' ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789abcdef";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

const char* flushResultName(FlushResult result) {
    switch (result) {
        case FlushResult::Saved:
            return "saved";
        case FlushResult::Pending:
            return "pending";
        case FlushResult::Failed:
            return "failed";
    }
    return "failed";
}

SettingsStore& SettingsStore::instance() {
    // The flush at exit writes a stamped event: the clock and the log must outlive the store.
    static const bool kDependenciesFirst = (EventLog::instance(), Director::instance(), true);
    (void)kDependenciesFirst;
    static SettingsStore store;
    return store;
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    // Closing keeps the writes made before any store was named: they belong to this one.
    close();
    m_path = path;
    m_openFailed = false;
    m_failure.clear();
    m_failureLogged.clear();
    m_busyLogged = false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);

    constexpr int kWritable = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string why;
    Outcome outcome = connect(path, kWritable, why);
    if (outcome == Outcome::Unwritable) {
        // A sound store that cannot be written still holds the player's progress: show it,
        // and never move it aside for that.
        std::string whyNotReadable;
        outcome = connectReadOnly(path, whyNotReadable);
        if (outcome == Outcome::Ready) {
            log("settings: store opened read-only, %s; progress shows but is not saved [%s]",
                why.c_str(), path.c_str());
        } else if (outcome == Outcome::Unwritable) {
            why = whyNotReadable;
        }
    }
    if (outcome == Outcome::Unusable && moveAside(path)) outcome = connect(path, kWritable, why);
    switch (outcome) {
        case Outcome::Ready:
            if (m_readOnly) m_failure = "the store cannot be written";
            return true;
        case Outcome::Locked:
            m_failure = "the store is locked by another process";
            break;
        case Outcome::Unwritable:
            m_failure = "no store, " + why;
            break;
        case Outcome::Unusable:
            m_failure = "no store can be made";
            break;
    }
    log("settings: %s; progress is not kept this session [%s]", m_failure.c_str(), path.c_str());
    m_openFailed = true;
    if (m_failureListener && !m_listenerTold) {
        m_listenerTold = true;
        m_failureListener(m_failure);
    }
    return false;
}

void SettingsStore::openLater(const std::string& path) {
    close();
    m_path = path;
    m_deferred = true;
    m_openFailed = false;
    m_failure.clear();
    m_failureLogged.clear();
}

FlushResult SettingsStore::openDeferred() {
    if (!m_deferred) return FlushResult::Saved;
    m_deferred = false;
    const bool flushDue = m_flushDue;
    m_flushDue = false;
    const std::string path = m_path;
    m_path.clear();  // so that the opening takes the held writes
    open(path);
    return flushDue ? flush() : FlushResult::Saved;
}

SettingsStore::Outcome SettingsStore::connect(const std::string& name, int flags,
                                              std::string& why) {
    const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
    if (sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr) == SQLITE_OK) {
        // SQLite quietly falls back to reading a file it may not write.
        if (writable && sqlite3_db_readonly(m_db, "main") != 0) {
            sqlite3_close(m_db);
            m_db = nullptr;
            why = "the file is not writable";
            return Outcome::Unwritable;
        }
        // Until the file is known to be ours, closing must not delete its write-ahead log:
        // a bad store is moved aside whole.
        int keepWal = 1;
        if (writable) sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
        sqlite3_busy_timeout(m_db, kOpenBusyTimeoutMs);
        const bool sound = passesIntegrityCheck(m_db);
        const Table table = sound ? settingsTable(m_db) : Table::Foreign;
        const bool ready =
            table != Table::Foreign &&
            (writable ? configure(m_db, table) && prepareStatements(true)
                      // A store we cannot write may lack the table: every read answers its default.
                      : table == Table::Missing || prepareStatements(false));
        if (ready) {
            keepWal = 0;
            if (writable) sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
            sqlite3_busy_timeout(m_db, 0);
            m_readOnly = !writable;
            return Outcome::Ready;
        }
    }
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
    finalizeStatements();
    sqlite3_close(m_db);
    m_db = nullptr;
    // A store another process holds locked is sound; it is just not ours to use now.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return Outcome::Locked;
    // A full or failing disk or a read-only folder says nothing about the file: moving it
    // aside would hide the player's progress from every later launch.
    why = notTheFilesFault(code);
    return why.empty() ? Outcome::Unusable : Outcome::Unwritable;
}

SettingsStore::Outcome SettingsStore::connectReadOnly(const std::string& path, std::string& why) {
    // Reading a write-ahead store in place makes its log's side files with the store's own
    // read-only permissions, and they would keep a later launch from writing even once the
    // store can be written. So the store is read as unchanging (no one can write it), unless
    // its log holds writes the file has not taken in yet.
    std::error_code error;
    const auto logSize = fs::file_size(path + "-wal", error);
    if (!error && logSize > 0) {
        const Outcome outcome = connect(path, SQLITE_OPEN_READONLY, why);
        if (outcome != Outcome::Unwritable) return outcome;
    }
    return connect(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
}

bool SettingsStore::prepareStatements(bool writable) {
    return sqlite3_prepare_v3(m_db, "SELECT value FROM settings WHERE key = ?1", -1,
                              SQLITE_PREPARE_PERSISTENT, &m_select, nullptr) == SQLITE_OK &&
           (!writable ||
            sqlite3_prepare_v3(m_db,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) == SQLITE_OK);
}

bool SettingsStore::moveAside(const std::string& path) {
    std::error_code error;
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    // Two bad stores in one second must not overwrite each other.
    for (int copy = 1; fs::exists(aside, error); ++copy) aside = base + "-" + std::to_string(copy);
    bool moved = false;
    bool cleared = true;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!fs::exists(path + suffix, error)) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (!error) {
            moved = true;
            continue;
        }
        // Whatever cannot be moved must still not block a fresh store.
        cleared = fs::remove(path + suffix, error) && cleared;
    }
    log("settings: unusable store %s [%s]",
        !cleared ? "cannot be moved aside"
        : moved  ? ("moved to " + aside + ", starting afresh").c_str()
                 : "removed, starting afresh",
        path.c_str());
    return cleared;
}

void SettingsStore::close() {
    // What a deferred store holds goes into it, not into the next one.
    openDeferred();
    if (m_db) {
        // Whatever a batch holds back: closing must not drop it. A failure is logged there.
        sqlite3_busy_timeout(m_db, kClosingBusyTimeoutMs);
        if (commit() == FlushResult::Pending) {
            log("settings: the store stayed busy; %zu values are lost [%s]", m_held.size(),
                m_path.c_str());
        }
    }
    closeConnection();
    scheduleRetry(false);
    // What this store could not keep goes with it; writes made while none is named (before
    // the first opening, or after a close) wait for the next.
    if (!m_path.empty()) clearHeld();
    m_path.clear();
    m_openFailed = false;
    m_flushDue = false;
}

void SettingsStore::closeConnection() {
    finalizeStatements();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_readOnly = false;
}

void SettingsStore::finalizeStatements() {
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = nullptr;
    m_upsert = nullptr;
}

bool SettingsStore::hasKey(const std::string& key) {
    if (m_held.count(key) != 0) return true;
    if (!m_select) return false;
    sqlite3_bind_text(m_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(m_select) == SQLITE_ROW;
    sqlite3_reset(m_select);
    return found;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) {
    if (const auto held = m_held.find(key); held != m_held.end()) return held->second;
    if (!m_select) return defaultValue;
    sqlite3_bind_text(m_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int value =
        sqlite3_step(m_select) == SQLITE_ROW ? sqlite3_column_int(m_select, 0) : defaultValue;
    sqlite3_reset(m_select);
    return value;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    return getInt(key, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::setInt(const std::string& key, int value) {
    // Written in the order first asked for.
    if (m_held.insert_or_assign(key, value).second) m_heldOrder.push_back(key);
}

void SettingsStore::clearHeld() {
    m_held.clear();
    m_heldOrder.clear();
}

void SettingsStore::setBool(const std::string& key, bool value) {
    setInt(key, value ? 1 : 0);
}

void SettingsStore::setFailureListener(std::function<void(const std::string& why)> listener) {
    m_failureListener = std::move(listener);
    m_listenerTold = false;
    if (m_failureListener && !m_failure.empty()) {
        m_listenerTold = true;
        m_failureListener(m_failure);
    }
}

FlushResult SettingsStore::flush() {
    if (m_batches > 0 || m_deferred) {
        m_flushDue = true;
        return FlushResult::Pending;
    }
    return commit();
}

FlushResult SettingsStore::commit() {
    m_flushDue = false;
    FlushResult result = FlushResult::Saved;
    if (!m_db && m_path.empty()) {
        // No store named yet: the writes wait for the first opening.
        if (!m_held.empty()) result = FlushResult::Pending;
    } else if (!m_db || m_readOnly) {
        // Nothing can be kept: a store that could not be opened, or one that cannot be written.
        if (!m_held.empty() || m_openFailed) {
            failed(m_failure);
            result = FlushResult::Failed;
        }
    } else if (!m_held.empty()) {
        result = writeHeld();
    }
    // Written after the commit: a reader of the log sees what the flush achieved.
    EventLog::instance().write(
        "flush", std::string("\"result\":") + EventLog::quote(flushResultName(result)));
    scheduleRetry(result != FlushResult::Saved && m_db && !m_readOnly);
    return result;
}

FlushResult SettingsStore::writeHeld() {
    const int begun = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((begun & 0xff) == SQLITE_BUSY || (begun & 0xff) == SQLITE_LOCKED) {
        if (!m_busyLogged) {
            log("settings: the store is busy (another process writes it); %zu values are held "
                "[%s]",
                m_held.size(), m_path.c_str());
        }
        m_busyLogged = true;
        return FlushResult::Pending;
    }
    std::string why;
    if (begun != SQLITE_OK) {
        why = sqlite3_errmsg(m_db);
    } else {
        for (const std::string& key : m_heldOrder) {
            const int value = m_held[key];
            sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(m_upsert, 2, value);
            const bool stored = sqlite3_step(m_upsert) == SQLITE_DONE;
            sqlite3_reset(m_upsert);
            if (!stored) {
                why = "cannot write [" + key + "]: " + sqlite3_errmsg(m_db);
                break;
            }
        }
        if (why.empty() && !exec(m_db, "COMMIT")) why = sqlite3_errmsg(m_db);
    }
    // A refused statement or commit may leave the transaction open; the values stay held.
    if (sqlite3_get_autocommit(m_db) == 0) exec(m_db, "ROLLBACK");
    if (!why.empty()) {
        m_failure = why;
        failed(why);
        return FlushResult::Failed;
    }
    clearHeld();
    m_busyLogged = false;
    m_failure.clear();
    m_failureLogged.clear();
    platform::persistWritableFiles();
    return FlushResult::Saved;
}

void SettingsStore::failed(const std::string& why) {
    // A retry that fails again for the same reason says nothing new.
    if (why != m_failureLogged) {
        log("settings: flush failed, %s [%s]", why.c_str(), m_path.c_str());
        m_failureLogged = why;
    }
    if (m_failureListener && !m_listenerTold) {
        m_listenerTold = true;
        m_failureListener(why);
    }
}

void SettingsStore::scheduleRetry(bool due) {
    Scheduler& scheduler = Director::instance().scheduler();
    const bool scheduled = scheduler.isScheduled(this, kRetryKey);
    if (due && !scheduled) {
        scheduler.schedule(
            this, kRetryKey, [this](float) { flush(); }, kRetrySeconds);
    } else if (!due && scheduled) {
        scheduler.unschedule(this, kRetryKey);
    }
}

SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store) {
    ++m_store.m_batches;
}

SettingsStore::Batch::~Batch() {
    if (--m_store.m_batches == 0 && m_store.m_flushDue) m_store.flush();
}

}  // namespace engine
