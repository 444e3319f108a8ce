// The settings store: integers and booleans under text keys in SQLite (settings.sqlite in the
// writable directory; table settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL,
// synchronous FULL). Writes are held in memory until a flush writes them all in one short
// transaction, so no write lock is held between flushes. A held value leaves memory only once
// its commit succeeded: a flush the database refuses keeps it for the next attempt.
// A sound file without our table gets it, and its other tables are left alone. A file that
// cannot be opened or fails its integrity check is moved aside and a fresh store started; a
// sound file that cannot be written (read-only file, folder or disk) is opened read-only and
// left in place: its values show, this session's writes are kept in memory only and every flush
// fails, with one log line a launch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// What a flush achieved.
enum class FlushResult {
    Saved,    ///< every write so far is durable (or there was nothing to write)
    Pending,  ///< not possible yet (a batch, a deferred opening, another process's write
              ///< lock): the writes are held and written at the next chance
    Failed,   ///< refused (disk full, I/O error, no store, read-only): the writes are held, and
              ///< SettingsStore::failure() says why
};

/// "saved", "pending" or "failed".
const char* flushResultName(FlushResult result);

class SettingsStore {
  public:
    /// The store's file name in the writable directory.
    static constexpr const char* kFileName = "settings.sqlite";
    /// Seconds between the retries of a flush that is pending or failed.
    static constexpr float kRetrySeconds = 1.0f;

    static SettingsStore& instance();
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Opens (or re-opens) the store at `path`; answers false only if no store can be read.
    /// Writes made while no store is named (before the first opening, or after a close) go
    /// into it; until then their flushes answer pending.
    bool open(const std::string& path);
    /// Puts off opening a store that does not exist yet, so has nothing to read, until
    /// openDeferred(). Meanwhile reads answer defaults or the writes, which are held in memory,
    /// and flushes answer pending.
    void openLater(const std::string& path);
    /// Opens the store given to openLater and flushes what was held if a flush was asked for;
    /// answers that flush (saved when none was due). Saved when no opening is put off.
    FlushResult openDeferred();
    /// Flushes and closes. Writes that cannot be saved now are lost (the flush logged why).
    void close();
    /// A store was named: open, to be opened at openDeferred(), or one that could not be
    /// opened (failure() says why).
    bool isOpen() const { return !m_path.empty(); }

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    bool hasKey(const std::string& key);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    /// Writes the held values durably, never waiting for another process's lock. A failure
    /// logs one line (on a store that cannot be written, only the first of a launch). While
    /// the answer is pending or failed, the director retries every kRetrySeconds. Inside a
    /// batch it only marks the flush due and answers pending.
    FlushResult flush();
    /// Why the store cannot keep writes (no store, read-only) or the last flush failed; empty
    /// while saves succeed.
    const std::string& failure() const { return m_failure; }
    /// Called once a launch, at the first failed flush or failed opening: the player is about
    /// to lose progress. Called at once when the store has already failed.
    void setFailureListener(std::function<void(const std::string& why)> listener);

    /// Holds the store's flushes from its creation to its end, then commits once if any was
    /// asked for: a screen's several writes survive a crash together or not at all.
    class Batch {
      public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        SettingsStore& m_store;
    };

  private:
    enum class Outcome { Ready, Unwritable, Locked, Unusable };

    /// One attempt with SQLite's open `flags`; on Unwritable `why` says what refused.
    Outcome connect(const std::string& name, int flags, std::string& why);
    Outcome connectReadOnly(const std::string& path, std::string& why);
    bool prepareStatements(bool writable);
    /// False when the file could be neither moved nor removed.
    bool moveAside(const std::string& path);
    FlushResult commit();
    /// The held values in one transaction; Failed sets m_failure.
    FlushResult writeHeld();
    /// Logs a failure once per reason in a row and tells the listener once a launch.
    void failed(const std::string& why);
    void scheduleRetry(bool due);
    void finalizeStatements();
    void closeConnection();
    void clearHeld();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_readOnly = false;
    int m_batches = 0;          // open batches; flushes wait for the last to end
    bool m_flushDue = false;    // a flush was asked for inside a batch or while deferred
    bool m_openFailed = false;  // gave up: reads answer defaults or this session's writes
    bool m_deferred = false;    // openLater: m_path opens at openDeferred()
    bool m_busyLogged = false;  // one line for a run of locked flushes
    bool m_listenerTold = false;
    std::string m_failure;
    std::string m_failureLogged;  // the reason last logged, so a repeat stays quiet
    std::function<void(const std::string&)> m_failureListener;
    // Values written and not yet committed (all of them on a store that cannot be written).
    std::map<std::string, int> m_held;
    std::vector<std::string> m_heldOrder;
    std::string m_path;
};

}  // namespace engine
