#include "engine/storage/settings_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.sqlite";
constexpr int kBusyTimeoutMs = 2000;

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

// Our table and its key index, or nothing yet; anything else belongs to someone else.
bool hasOwnSchema(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &statement, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    bool own = true;
    bool hasTable = false;
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (type == "table" && name == "settings") {
            hasTable = true;
        } else if (!(type == "index" && name == "sqlite_autoindex_settings_1")) {
            own = false;
        }
    }
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE || !own) return false;
    if (!hasTable) return true;

    // Columns as (name, declared type, not null, primary key).
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    std::string columns;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        columns += reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        columns += ' ';
        columns += reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        columns += ' ' + std::to_string(sqlite3_column_int(statement, 3));
        columns += ' ' + std::to_string(sqlite3_column_int(statement, 5)) + ';';
    }
    sqlite3_finalize(statement);
    return columns == "key TEXT 0 1;value INTEGER 1 0;";
}

// Why the disk, not the file, refused the store; empty when the fault may be the file's.
std::string cannotBeWrittenNow(int code) {
    switch (code) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            return "the disk failed";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "the folder is not writable";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return {};
    }
}

// Journal, durability and the table, on a file that passed the checks.
bool configure(sqlite3* db) {
    return queryText(db, "PRAGMA journal_mode=WAL") == "wal" &&
           exec(db, "PRAGMA synchronous=FULL") &&
           exec(
               db,
               "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
}

}  // namespace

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
    close();
    m_path = path;
    m_openFailed = false;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (!openAt(path) && !m_openFailed) {
        moveAside(path);
        m_openFailed = !openAt(path);
        if (m_openFailed) log("settings: no store can be made [%s]", path.c_str());
    }
    return !m_openFailed;
}

bool SettingsStore::openAt(const std::string& path) {
    const bool opened =
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK &&
        sqlite3_db_readonly(m_db, "main") == 0;
    if (opened) {
        // Until the file is known to be ours, closing must not delete its write-ahead log:
        // a bad store is moved aside whole.
        int keepWal = 1;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        if (passesIntegrityCheck(m_db) && hasOwnSchema(m_db) && configure(m_db) &&
            sqlite3_prepare_v3(m_db, "SELECT value FROM settings WHERE key = ?1", -1,
                               SQLITE_PREPARE_PERSISTENT, &m_select, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v3(m_db,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) == SQLITE_OK) {
            keepWal = 0;
            sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
            return true;
        }
        // A store another process holds locked is sound; it is just not ours to use now.
        const int code = sqlite3_errcode(m_db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            log("settings: store is locked by another process [%s]", path.c_str());
            m_openFailed = true;
        } else if (!cannotBeWrittenNow(code).empty()) {
            // A full or failing disk says nothing about the file: moving it aside would hide
            // the player's progress from every later launch.
            log("settings: store left in place, %s; progress is not kept this session [%s]",
                cannotBeWrittenNow(code).c_str(), path.c_str());
            m_openFailed = true;
        }
    }
    finalizeStatements();
    sqlite3_close(m_db);
    m_db = nullptr;
    return false;
}

void SettingsStore::moveAside(const std::string& path) {
    std::error_code error;
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string aside = base;
    // Two bad stores in one second must not overwrite each other.
    for (int copy = 1; fs::exists(aside, error); ++copy) aside = base + "-" + std::to_string(copy);
    bool moved = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!fs::exists(path + suffix, error)) continue;
        fs::rename(path + suffix, aside + suffix, error);
        if (error) {
            // Whatever cannot be moved must still not block a fresh store.
            fs::remove(path + suffix, error);
        } else {
            moved = true;
        }
    }
    log("settings: unusable store %s, starting afresh [%s]",
        moved ? ("moved to " + aside).c_str() : "removed", path.c_str());
}

void SettingsStore::close() {
    if (!m_db) return;
    // Whatever a batch holds back: closing must not drop it.
    commit();
    finalizeStatements();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_inTransaction = false;
}

void SettingsStore::finalizeStatements() {
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    m_select = nullptr;
    m_upsert = nullptr;
}

bool SettingsStore::ensureOpen() {
    if (m_db) return true;
    if (m_openFailed) return false;
    return open(m_path.empty() ? FileUtils::instance().writablePath() + kFileName : m_path);
}

bool SettingsStore::beginIfNeeded() {
    if (m_inTransaction) return true;
    if (!exec(m_db, "BEGIN IMMEDIATE")) {
        log("settings: cannot begin a write: %s", sqlite3_errmsg(m_db));
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool SettingsStore::hasKey(const std::string& key) {
    if (!ensureOpen()) return false;
    sqlite3_bind_text(m_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(m_select) == SQLITE_ROW;
    sqlite3_reset(m_select);
    return found;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) {
    if (!ensureOpen()) return defaultValue;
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
    if (!ensureOpen() || !beginIfNeeded()) return;
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(m_upsert, 2, value);
    if (sqlite3_step(m_upsert) != SQLITE_DONE) {
        log("settings: cannot write [%s]: %s", key.c_str(), sqlite3_errmsg(m_db));
    }
    sqlite3_reset(m_upsert);
}

void SettingsStore::setBool(const std::string& key, bool value) {
    setInt(key, value ? 1 : 0);
}

bool SettingsStore::flush() {
    if (m_batches > 0) {
        m_flushDue = true;
        return true;
    }
    return commit();
}

bool SettingsStore::commit() {
    m_flushDue = false;
    EventLog::instance().write("flush", "");
    if (!m_db || !m_inTransaction) return m_db != nullptr || !m_openFailed;
    const bool committed = exec(m_db, "COMMIT");
    if (!committed) log("settings: flush failed: %s", sqlite3_errmsg(m_db));
    // A failed commit may leave the transaction open (busy) or rolled back (I/O error).
    m_inTransaction = sqlite3_get_autocommit(m_db) == 0;
    return committed;
}

SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store) {
    ++m_store.m_batches;
}

SettingsStore::Batch::~Batch() {
    if (--m_store.m_batches == 0 && m_store.m_flushDue) m_store.commit();
}

}  // namespace engine
