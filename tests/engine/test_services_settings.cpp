// The settings store: values survive reopening and a killed writer, odd keys are stored
// literally, a store that cannot be written is read in place, and an unusable file is moved
// aside for a fresh store.
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/platform/file_utils.h"
#include "engine/storage/settings_store.h"
#include "services_support.h"

using engine::FlushResult;
using engine::SettingsStore;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// Runs `sql` on a plain connection and answers the first column of the first row.
std::string rawQuery(const std::string& path, const std::string& sql) {
    // A second connection sees only what has been committed, which is how the tests tell pending
    // writes from saved ones.
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The steps stop at the first that fails. Bad SQL, no row and a NULL value all leave the
        // result empty, so a missing table does not read as a count of "0".
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    // SQLite hands out a connection even when opening fails, so it is closed on both paths.
    // Finalizing a null statement, as above, does nothing.
    sqlite3_close(db);
    return result;
}

// Root overrides permission bits; these tests need them to refuse writes as they do for a
// player. Clears the override from this thread's effective capabilities for its lifetime.
class PermissionBitsApply {
  public:
    PermissionBitsApply() {
        syscall(SYS_capget, &m_header, m_saved);
        // Works on a copy, so m_saved keeps what the destructor has to put back.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // The first element covers capabilities 0 to 31, where these three lie. Only the effective
        // set is reduced; the permitted set keeps them, which is what allows the destructor to
        // raise them again.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        EXPECT_EQ(syscall(SYS_capset, &m_header, reduced), 0);
    }
    ~PermissionBitsApply() { syscall(SYS_capset, &m_header, m_saved); }
    // A copy would restore the capabilities a second time, possibly while the first object still
    // needs them lowered.
    PermissionBitsApply(const PermissionBitsApply&) = delete;
    PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

  private:
    // Process id 0 means the calling thread. Version 3 of the interface passes 64 bits as two
    // elements, hence the arrays of two.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

// Sets a file's and a folder's permission bits, and gives the folder its own back at the end
// so that it can be cleared.
class Modes {
  public:
    Modes(const std::string& file, mode_t fileMode, const std::string& folder, mode_t folderMode)
        : m_folder(folder) {
        // The results are ignored on purpose of use: one test passes a file that does not exist,
        // and for it only the folder's mode counts.
        chmod(file.c_str(), fileMode);
        chmod(folder.c_str(), folderMode);
    }
    ~Modes() { chmod(m_folder.c_str(), 0755); }
    Modes(const Modes&) = delete;
    Modes& operator=(const Modes&) = delete;

  private:
    std::string m_folder;
};

// Whether this process may write `file` (when it exists) and make files in `folder`.
bool mayWrite(const std::string& file, const std::string& folder) {
    // Opened without O_CREAT, so looking does not make the file.
    const int opened = ::open(file.c_str(), O_WRONLY);
    if (opened >= 0) ::close(opened);
    const std::string probe = folder + "/probe";
    // O_EXCL makes success mean that a new entry was created in the folder, which needs write
    // permission on the folder itself.
    const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (made >= 0) {
        ::close(made);
        ::unlink(probe.c_str());
    }
    return (opened >= 0 || errno == ENOENT) && made >= 0;
}

// A store at `path` holding `values`, closed.
void writeStore(const std::string& path, const std::map<std::string, int>& values) {
    // There is no flush; the store's destructor commits the values when the helper returns. A
    // failed assertion leaves only this helper.
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    for (const auto& [key, value] : values) store.setInt(key, value);
}

TEST(SettingsStore, ValuesSurviveClosingAndReopening) {
    TempDir dir;
    const std::string path = dir / "nested/settings.sqlite";
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getInt("star_classic123", 7), 7);
        // Reading with a default must not store that default.
        EXPECT_FALSE(store.hasKey("star_classic123"));
        store.setInt("star_classic123", 3);
        store.setInt("score_vs_left11", -42);
        store.setBool("unlocked_mm11", true);
        store.setBool("firsttimev1.0", false);
        // Pending writes are visible on the same connection before any flush.
        EXPECT_EQ(store.getInt("star_classic123"), 3);
        EXPECT_EQ(store.flush(), FlushResult::Saved);
        store.setInt("theme_r", 233);  // left pending: close must commit it
    }
    // A new object on the same file, so every value below comes from disk.
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("star_classic123"), 3);
    EXPECT_EQ(store.getInt("score_vs_left11"), -42);
    EXPECT_TRUE(store.getBool("unlocked_mm11"));
    EXPECT_TRUE(store.hasKey("firsttimev1.0"));
    // Asking with the default true tells a stored false from a missing key; the missing key
    // further down answers its default.
    EXPECT_FALSE(store.getBool("firsttimev1.0", true));
    EXPECT_EQ(store.getInt("theme_r"), 233);
    EXPECT_TRUE(store.getBool("missing", true));
    store.close();
    // The journal mode is recorded in the database file, so a fresh connection sees what the store
    // chose.
    EXPECT_EQ(rawQuery(path, "PRAGMA journal_mode"), "wal");
}

TEST(SettingsStore, KeysWithQuotesAndSqlAreStoredLiterally) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    // The explicit length 10 keeps the bytes after the NUL; built from a plain literal, that
    // string would end at "nul".
    const std::vector<std::string> keys = {
        "it's",        "\"quoted\"",  "x'); DROP TABLE settings; --", "' OR '1'='1",
        "%s%n%d",      "line\nbreak", std::string("nul\0inside", 10), "",
        "日本語のキー"};
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        // The value is the key's index, so two keys stored as one would show up as a wrong number.
        for (std::size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], static_cast<int>(i));
        ASSERT_EQ(store.flush(), FlushResult::Saved);
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i)) << i;
    }
    // This key would exist if a name were cut at its NUL, and "x" if the quote in the third name
    // ended a literal.
    EXPECT_FALSE(store.hasKey("nul"));
    EXPECT_FALSE(store.hasKey("x"));
    store.close();
    // One row for each of the nine keys also shows that the DROP TABLE text was kept as a mere
    // name.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM settings"), std::to_string(keys.size()));
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'it''s'"), "0");
}

// The web host puts off a first visit's store until its menu is out: the writes wait in
// memory, a flush asked for meanwhile commits at the opening, and closing opens it first.
TEST(SettingsStore, AStoreOpenedLaterKeepsWhatWasWrittenBeforeItOpened) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    const std::string themeRed = "SELECT value FROM settings WHERE key = 'theme_r'";
    {
        SettingsStore store;
        // Only names the file. Reads and writes are answered from memory, and isOpen() is already
        // true.
        store.openLater(path);
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.getInt("theme_r", 7), 7);
        store.setInt("theme_r", 233);
        store.setBool("unlocked_classic11", true);
        EXPECT_EQ(store.getInt("theme_r"), 233);
        EXPECT_TRUE(store.hasKey("unlocked_classic11"));
        EXPECT_EQ(store.flush(), FlushResult::Pending);
        // Neither the writes nor the flush may have created the file yet.
        EXPECT_FALSE(std::filesystem::exists(path));

        // Answers Saved because this opening also commits what was waiting. The raw queries below
        // read it while the store is still open.
        EXPECT_EQ(store.openDeferred(), FlushResult::Saved);
        EXPECT_EQ(rawQuery(path, themeRed), "233");
        EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'unlocked_classic11'"),
                  "1");
        // Once opened, the store goes on as usual: this write is left pending and is committed by
        // the destructor.
        store.setInt("theme_r", 234);
        EXPECT_EQ(store.getInt("theme_r"), 234);
    }
    EXPECT_EQ(rawQuery(path, themeRed), "234");

    const std::string other = dir / "other.sqlite";
    {
        SettingsStore store;
        store.openLater(other);
        // Neither openDeferred() nor flush() follows, so the file checked after this block must
        // come from the destructor alone.
        store.setInt("star_classic11", 3);
    }
    EXPECT_EQ(rawQuery(other, "SELECT value FROM settings WHERE key = 'star_classic11'"), "3");
}

// Before a store is named nothing stands in for it (no store of the writable folder, no
// memory store that would answer saved): writes wait, flushes are pending, and the first
// opening takes them.
TEST(SettingsStore, WritesBeforeTheFirstOpeningWaitForIt) {
    TempDir dir;
    engine::FileUtils& files = engine::FileUtils::instance();
    // The shared FileUtils is changed for this test, so its old folder is kept and put back below,
    // before the temporary folder disappears.
    const std::string writable = files.writablePath();
    files.setWritableDir(dir / "writable");
    const std::string path = dir / "settings.sqlite";
    {
        SettingsStore store;
        EXPECT_EQ(store.getInt("theme_r", 7), 7);
        store.setInt("theme_r", 233);
        EXPECT_EQ(store.getInt("theme_r"), 233);
        EXPECT_EQ(store.flush(), FlushResult::Pending);
        // A store opened by default in the writable folder would have left its file here.
        EXPECT_FALSE(std::filesystem::exists(dir / "writable/settings.sqlite"));
        ASSERT_TRUE(store.open(path));
        // The value set before opening now belongs to this file and can be saved.
        EXPECT_EQ(store.flush(), FlushResult::Saved);
    }
    files.setWritableDir(writable);
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'theme_r'"), "233");
}

// The child writes and flushes in rounds, telling the parent each flushed round, and keeps
// writing unflushed; the parent kills it at an arbitrary moment.
TEST(SettingsStore, FlushedWritesSurviveSigkill) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    constexpr int kKeysPerRound = 5;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The store is opened after the fork and in the child alone, because an SQLite connection must
    // not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SettingsStore store;
        // _exit skips the destructors and exit handlers copied from the parent, so the child
        // cannot run the test framework's ending. The differing codes tell which step failed.
        if (!store.open(path)) _exit(2);
        for (int round = 0; round < 100000; ++round) {
            for (int k = 0; k < kKeysPerRound; ++k) {
                // Key and value both follow from the round, so the parent can work them out again:
                // round 12 with k 3 stores 123 under "round12key3".
                store.setInt("round" + std::to_string(round) + "key" + std::to_string(k),
                             round * 10 + k);
            }
            store.setInt("last", round);
            // Odd rounds stay pending until the next even one, so the kill can land among
            // unflushed writes. A round is reported only after its flush answered Saved.
            if (round % 2 == 0) {
                if (store.flush() != FlushResult::Saved) _exit(3);
                if (write(pipeEnds[1], &round, sizeof round) != sizeof round) _exit(4);
            }
        }
        _exit(0);
    }
    // With its own write end closed, the parent's read gets end of file if the child dies early,
    // instead of waiting forever.
    close(pipeEnds[1]);
    int lastFlushed = -1;
    // Reports come for rounds 0, 2, 4 and so on, so after 40 of them lastFlushed is 78.
    for (int reports = 0; reports < 40; ++reports) {
        int round = 0;
        ASSERT_EQ(read(pipeEnds[0], &round, sizeof round), static_cast<ssize_t>(sizeof round));
        lastFlushed = round;
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the child is really gone, so its file locks are released before the store is
    // opened here.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;

    LogCapture logs;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    // The child may have flushed more rounds between its last report read here and the kill, so a
    // later number is fine and an earlier one is a loss.
    EXPECT_GE(store.getInt("last", -1), lastFlushed);
    // Odd rounds are included, since the flush of an even round also commits the one before it:
    // rounds 0 to 78 with five keys make 395 values.
    for (int round = 0; round <= lastFlushed; ++round) {
        for (int k = 0; k < kKeysPerRound; ++k) {
            const std::string key = "round" + std::to_string(round) + "key" + std::to_string(k);
            ASSERT_EQ(store.getInt(key, -1), round * 10 + k) << key;
        }
    }
    store.close();
    EXPECT_EQ(rawQuery(path, "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(dir.entriesStartingWith("settings.sqlite.corrupt-").empty());
}

// A batch holds its flushes back: another connection sees none of its writes until the
// outermost batch ends, then all of them; closing inside a batch still commits.
TEST(SettingsStore, ABatchCommitsItsFlushesOnceAtItsEnd) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    const std::string count = "SELECT count(*) FROM settings";
    // Declared outside the batches' blocks, because each batch refers to it until its own end.
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    {
        SettingsStore::Batch outer(store);
        store.setInt("score_classic11", 148);
        EXPECT_EQ(store.flush(), FlushResult::Pending);
        {
            SettingsStore::Batch inner(store);
            store.setInt("star_classic11", 3);
            EXPECT_EQ(store.flush(), FlushResult::Pending);
        }
        // The inner batch has ended and both flushes were asked for, yet nothing is committed. The
        // answer "0" rather than an empty string also shows that opening had already made the
        // table.
        EXPECT_EQ(rawQuery(path, count), "0");
    }
    // The end of the outer batch commits both writes without another flush.
    EXPECT_EQ(rawQuery(path, count), "2");
    store.setInt("played_classic_w_l11", 1);
    ASSERT_EQ(store.flush(), FlushResult::Saved);
    EXPECT_EQ(rawQuery(path, count), "3");

    {
        SettingsStore::Batch batch(store);
        store.setInt("unlocked_classic12", 1);
        store.flush();
        // The store is closed while the batch still exists, so the batch's destructor runs on a
        // closed store and has to cope with that.
        store.close();
    }
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'unlocked_classic12'"), "1");
}

TEST(SettingsStore, AStoreLockedByAnotherProcessIsLeftAlone) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    writeStore(path, {{"kept", 9}});
    // A second connection in this process plays the other one; its exclusive transaction stays
    // open until it is closed below.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture logs;
        SettingsStore store;
        EXPECT_FALSE(store.open(path));
        // The file holds 9 for this key, but it could not be read, so the default is answered.
        EXPECT_EQ(store.getInt("kept", -1), -1);
        store.setInt("dropped", 1);
        // The failed opening, the read and the write together log one line.
        EXPECT_EQ(logs.lines().size(), 1u);
    }
    // Closing ends the transaction and frees the lock. The refused store is destroyed before this,
    // so its ending too meets a locked file.
    sqlite3_close(holder);
    EXPECT_TRUE(dir.entriesStartingWith("settings.sqlite.corrupt-").empty());
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // A busy file must not be taken for a broken one: it was not moved aside, and its value is
    // still there.
    EXPECT_EQ(store.getInt("kept"), 9);
    EXPECT_FALSE(store.hasKey("dropped"));
}

// The modes are applied after the store has been written and closed.
struct ReadOnlyCase {
    const char* name;
    mode_t file;
    mode_t folder;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ReadOnlyCase& readOnly, std::ostream* out) {
    *out << readOnly.name;
}

class SettingsStoreReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(SettingsStoreReadOnly, ShowsItsValuesFailsEveryFlushAndIsNeverMoved) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    writeStore(path, {{"star_classic11", 3}, {"unlocked_classic12", 1}});
    // Kept byte for byte, to show later that the session did not touch the file.
    const std::string original = services_test::readFile(path);
    {
        PermissionBitsApply asAPlayer;
        // Declared after the capability guard and so destroyed first. Resetting the folder's mode
        // then works because its owner may do so without any capability.
        Modes modes(path, GetParam().file, dir.path(), GetParam().folder);
        ASSERT_FALSE(mayWrite(path, dir.path())) << "the fixture lets the store write";
        LogCapture logs;
        SettingsStore store;
        // Opening succeeds because the values can be read; failure() and the flushes report that
        // they cannot be saved.
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_EQ(store.getInt("star_classic11"), 3);
        EXPECT_TRUE(store.getBool("unlocked_classic12"));
        EXPECT_FALSE(store.hasKey("score_classic11"));
        // With no write pending there is nothing that could be lost, so the flush counts as Saved
        // even here.
        EXPECT_EQ(store.flush(), FlushResult::Saved);  // nothing to keep yet
        EXPECT_EQ(store.failure(), "the store cannot be written");

        // The session goes on with what it wrote; no flush can keep it, and only the first
        // failure logs.
        store.setInt("star_classic11", 1);
        store.setInt("score_classic11", 90);
        EXPECT_EQ(store.getInt("star_classic11"), 1);
        EXPECT_EQ(store.getInt("score_classic11"), 90);
        EXPECT_EQ(store.flush(), FlushResult::Failed);
        store.setBool("unlocked_classic13", true);
        EXPECT_EQ(store.flush(), FlushResult::Failed);
        EXPECT_TRUE(store.getBool("unlocked_classic13"));
        store.close();
        // One line from the opening and one from the first failed flush. The second flush and the
        // closing add none.
        EXPECT_EQ(logs.lines().size(), 2u);
    }
    EXPECT_TRUE(dir.entriesStartingWith("settings.sqlite.corrupt-").empty());
    EXPECT_TRUE(services_test::readFile(path) == original) << "the file was written";
    // Nothing the read-only session left behind keeps a later one from writing.
    chmod(path.c_str(), 0644);
    // The override is dropped again, so a leftover file without write permission would really stop
    // this store.
    PermissionBitsApply asAPlayer;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // Back to 3: the 1 set in the read-only session lived in memory alone.
    EXPECT_EQ(store.getInt("star_classic11"), 3);
    EXPECT_FALSE(store.hasKey("score_classic11"));
    store.setInt("score_classic11", 90);
    EXPECT_EQ(store.flush(), FlushResult::Saved);
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'score_classic11'"), "90");
}

// In the Folder case the file itself may be written, but SQLite's write-ahead log needs to make
// files beside it. The names become part of the test names, so they keep to letters.
INSTANTIATE_TEST_SUITE_P(Permissions, SettingsStoreReadOnly,
                         ::testing::Values(ReadOnlyCase{"File", 0444, 0755},
                                           ReadOnlyCase{"Folder", 0644, 0555},
                                           ReadOnlyCase{"FileAndFolder", 0444, 0555}),
                         [](const auto& param) { return std::string(param.param.name); });

// Without a store file, or with one that cannot be moved aside, the session runs on defaults
// and its own writes, and the folder is left as it was.
TEST(SettingsStore, AFolderThatCannotBeWrittenKeepsWhatItHolds) {
    // These bytes do not start with SQLite's file header, so the file is not a database.
    const std::string garbage(5000, '\x5a');
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "garbage" : "no file");
        TempDir dir;
        const std::string path = dir / "settings.sqlite";
        if (held) services_test::writeFile(path, garbage);
        {
            PermissionBitsApply asAPlayer;
            Modes modes(path, 0644, dir.path(), 0555);
            LogCapture logs;
            SettingsStore store;
            // Both cases answer false, unlike a readable store without write permission, but the
            // object can still be used as a store in memory.
            EXPECT_FALSE(store.open(path));
            EXPECT_FALSE(logs.lines().empty());
            // Drops the opening's messages, so the single line counted below belongs to the two
            // failed flushes.
            logs.clear();
            EXPECT_EQ(store.getInt("star_classic11", 7), 7);
            store.setInt("star_classic11", 2);
            EXPECT_EQ(store.getInt("star_classic11"), 2);
            EXPECT_EQ(store.flush(), FlushResult::Failed);
            EXPECT_EQ(store.flush(), FlushResult::Failed);
            EXPECT_EQ(logs.lines().size(), 1u);
        }
        EXPECT_EQ(dir.entriesStartingWith(""),
                  held ? std::vector<std::string>{"settings.sqlite"} : std::vector<std::string>{});
        if (held) {
            EXPECT_TRUE(services_test::readFile(path) == garbage) << "the file was written";
        }
    }
}

void makeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // Runs all statements of the text in turn and stops at the first that fails, whose message the
    // assertion prints.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_close(db);
}

// Many rows with long keys, so the file spans many pages; then cut in half.
void makeTruncatedDatabase(const std::string& path) {
    // One transaction around the 2000 inserts spares a commit for each row.
    std::string sql = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL); BEGIN;";
    for (int i = 0; i < 2000; ++i) {
        sql += "INSERT INTO settings VALUES('" + std::string(60, 'k') + std::to_string(i) + "', " +
               std::to_string(i) + ");";
    }
    makeDatabase(path, sql + "COMMIT;");
    const auto size = std::filesystem::file_size(path);
    // The header at the start survives, so the file still looks like a database; the damage is in
    // the pages that are gone.
    std::filesystem::resize_file(path, size / 2);
}

TEST(SettingsStore, AValidFileWithoutOurTableGetsItAndKeepsItsOwn) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    makeDatabase(
        path, "CREATE TABLE scores(name TEXT, points REAL); INSERT INTO scores VALUES('a', 1.5);");
    LogCapture logs;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("theme_r"));
    store.setInt("theme_r", 233);
    ASSERT_EQ(store.flush(), FlushResult::Saved);
    // Adding the missing table is an ordinary opening, with no message and nothing moved aside.
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'theme_r'"), "233");
    // Joins text and number in one column, as rawQuery() answers a single one: 'a' and 1.5 give
    // "a1.5".
    EXPECT_EQ(rawQuery(path, "SELECT name || points FROM scores"), "a1.5");
    EXPECT_TRUE(dir.entriesStartingWith("settings.sqlite.corrupt-").empty());
}

void makeGarbage(const std::string& path) {
    services_test::writeFile(path, std::string(5000, '\x5a'));
}

// Not a store at all, and not writable either.
void makeReadOnlyGarbage(const std::string& path) {
    // The content has to be written before the mode takes write permission away.
    makeGarbage(path);
    chmod(path.c_str(), 0444);
}

struct UnusableCase {
    const char* name;
    // A plain function pointer; the lambda among the cases fits because it captures nothing.
    void (*make)(const std::string& path);
};

void PrintTo(const UnusableCase& unusable, std::ostream* out) {
    *out << unusable.name;
}

std::string caseName(const ::testing::TestParamInfo<UnusableCase>& param) {
    return param.param.name;
}

class SettingsStoreUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(SettingsStoreUnusable, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const std::string path = dir / "settings.sqlite";
    GetParam().make(path);
    // A log left beside the database must move with it, or the fresh store would find a
    // write-ahead log that is not its own.
    services_test::writeFile(path + "-wal", "stale wal");
    const std::string original = services_test::readFile(path);

    // Comes after the files are made. It matters for the read-only case, where root would
    // otherwise be able to write the file.
    PermissionBitsApply asAPlayer;
    LogCapture logs;
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_FALSE(store.hasKey("anything"));
    store.setInt("fresh", 5);
    ASSERT_EQ(store.flush(), FlushResult::Saved);
    store.close();

    // The old file and its write-ahead log (and any shared-memory index) under the corrupt name.
    std::vector<std::string> aside = dir.entriesStartingWith("settings.sqlite.corrupt-");
    // The main file's name is the start of the others, so it sorts first, and "-shm" comes before
    // "-wal". The checks by position rely on this order.
    std::sort(aside.begin(), aside.end());
    ASSERT_TRUE(aside.size() == 2 || aside.size() == 3);
    EXPECT_EQ(services_test::readFile(dir / aside[0]), original);
    if (aside.size() == 3) {
        EXPECT_EQ(aside[1], aside[0] + "-shm");
    }
    EXPECT_EQ(aside.back(), aside[0] + "-wal");
    // The log was moved as it was, not replayed or emptied.
    EXPECT_EQ(services_test::readFile(dir / aside.back()), "stale wal");

    // The same object is opened again after close(). It must find the fresh store's value and log
    // nothing more.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("fresh"), 5);
    EXPECT_EQ(logs.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreUnusable,
    ::testing::Values(UnusableCase{"Garbage", makeGarbage},
                      UnusableCase{"Truncated", makeTruncatedDatabase},
                      UnusableCase{"GarbageReadOnly", makeReadOnlyGarbage},
                      UnusableCase{"ForeignSettingsColumns",
                                   [](const std::string& path) {
                                       // A sound SQLite file whose settings table has other
                                       // columns than the store's. A file with no settings table
                                       // is kept and extended, but this one is expected to be
                                       // moved aside.
                                       makeDatabase(
                                           path,
                                           "CREATE TABLE settings(key TEXT, value TEXT);"
                                           "INSERT INTO settings VALUES('theme_r', 'red');");
                                   }}),
    caseName);

}  // namespace
