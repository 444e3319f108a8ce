// The settings store: integers and booleans under text keys in SQLite (settings.sqlite in the
// writable directory; table settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL,
// synchronous FULL). Writes collect in an open transaction; flush commits it. A sound file
// without our table gets it, and its other tables are left alone. A file that cannot be opened or
// fails its integrity check is moved aside and a fresh store started; a sound file that cannot be
// written (read-only file, folder or disk) is opened read-only and left in place: its values show,
// this session's writes are kept in memory only and every flush fails, with one log line a launch.
#pragma once

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& instance();
    ~SettingsStore();

    /// Opens (or re-opens) the store at `path`; answers false only if no store can be read.
    bool open(const std::string& path);
    /// Puts off opening a store that does not exist yet, so has nothing to read, until
    /// openDeferred(). Meanwhile reads answer defaults or the writes, which are held in memory,
    /// and a flush is due at the opening.
    void openLater(const std::string& path);
    /// Opens the store given to openLater, writes what was held and commits it if a flush was
    /// asked for. Nothing when no opening is put off.
    void openDeferred();
    /// Flushes and closes.
    void close();
    /// Open, or to be opened at openDeferred().
    bool isOpen() const { return m_db != nullptr || m_deferred; }

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    bool hasKey(const std::string& key);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    /// Commits pending writes durably; false on failure (one log line, and on a store that
    /// cannot be written only the first failure of a launch logs). Inside a batch it only
    /// marks them due and answers true.
    bool flush();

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
    /// Opens the last path (or the writable directory's store) on first use.
    bool ensureOpen();
    /// False when the file could be neither moved nor removed.
    bool moveAside(const std::string& path);
    bool beginIfNeeded();
    bool commit();
    void finalizeStatements();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_readOnly = false;
    bool m_inTransaction = false;
    int m_batches = 0;          // open batches; flushes wait for the last to end
    bool m_flushDue = false;    // a flush was asked for inside a batch
    bool m_openFailed = false;  // gave up: reads answer defaults or this session's writes
    bool m_deferred = false;    // openLater: m_path opens at openDeferred()
    bool m_unsavedLogged = false;
    // Writes a read-only or missing store cannot keep, or that wait for a deferred opening.
    std::map<std::string, int> m_unsaved;
    std::string m_path;
};

}  // namespace engine
