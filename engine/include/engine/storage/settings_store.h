// The settings store: integers and booleans under text keys in SQLite (settings.sqlite in the
// writable directory; table settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL), WAL,
// synchronous FULL). Writes collect in an open transaction; flush commits it. A file that
// cannot be opened or fails its integrity check is moved aside and a fresh store started.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& instance();
    ~SettingsStore();

    /// Opens (or re-opens) the store at `path`; answers false only if no store can be made.
    bool open(const std::string& path);
    /// Flushes and closes.
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    bool hasKey(const std::string& key);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    /// Commits pending writes durably; false on failure (and one log line). Inside a batch it
    /// only marks them due and answers true.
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
    bool openAt(const std::string& path);
    /// Opens the last path (or the writable directory's store) on first use.
    bool ensureOpen();
    void moveAside(const std::string& path);
    bool beginIfNeeded();
    bool commit();
    void finalizeStatements();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    bool m_inTransaction = false;
    int m_batches = 0;          // open batches; flushes wait for the last to end
    bool m_flushDue = false;    // a flush was asked for inside a batch
    bool m_openFailed = false;  // gave up: reads answer defaults, writes are dropped
    std::string m_path;
};

}  // namespace engine
