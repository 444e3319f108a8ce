/* Run by scripts/web-deps on the SQLite it built for the browser, under Node.js: what the
 * settings store relies on still works with the features left out (write-ahead log with
 * exclusive locking, transactions, upsert, integrity_check, table_info), and a damaged store
 * fails its check. Exits non-zero, saying what failed. */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

/* Every check goes through expect, which prints a failed one and counts it but lets the run go on;
   the count alone decides the exit code. main takes one database file through three openings: it
   creates and fills it, reopens it to read the content back, then overwrites two pages and opens
   it once more. rows and tableShape each answer in a static buffer of their own, so a result has
   to be compared before the same helper is called again. */
static int failures = 0;

static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "web-sqlite3-check: %s\n", what);
        ++failures;
    }
}

/* The first column of every row, each followed by ';'; "error" when the statement fails. */
static const char* rows(sqlite3* db, const char* sql) {
    static char text[512];
    sqlite3_stmt* statement = NULL;
    text[0] = '\0';
    if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) return "error";
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        strncat(text, value ? (const char*)value : "NULL", sizeof text - strlen(text) - 2);
        strcat(text, ";");
    }
    sqlite3_finalize(statement);
    /* A statement that breaks off midway also answers "error", not the rows gathered so far. A
       query without rows answers the empty string, which is what the sqlite_master lookup on a new
       file expects. */
    return step == SQLITE_DONE ? text : "error";
}

/* The table's columns as the store reads them: name, declared type, not null, primary key. */
static const char* tableShape(sqlite3* db) {
    static char text[256];
    sqlite3_stmt* statement = NULL;
    text[0] = '\0';
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, NULL) != SQLITE_OK)
        return "error";
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const size_t used = strlen(text);
        /* Column 4 of table_info, the default value, is passed over. Each column is added behind
           the text so far, for example "key TEXT 0 1;". */
        snprintf(text + used, sizeof text - used, "%s %s %d %d;",
                 (const char*)sqlite3_column_text(statement, 1),
                 (const char*)sqlite3_column_text(statement, 2), sqlite3_column_int(statement, 3),
                 sqlite3_column_int(statement, 5));
    }
    sqlite3_finalize(statement);
    return text;
}

/* Answers 1 on success, so calls can be chained with &&: the first statement that fails keeps the
   later ones from running. */
static int run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, NULL, NULL, NULL) == SQLITE_OK;
}

/* The && chain binds and steps only after a successful prepare. On a key that already exists,
   excluded.value is the value that could not be inserted, so it replaces the stored one. */
static void upsert(sqlite3* db, const char* key, int value) {
    sqlite3_stmt* statement = NULL;
    expect(sqlite3_prepare_v3(db,
                              "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &statement, NULL) == SQLITE_OK &&
               sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT) == SQLITE_OK &&
               sqlite3_bind_int(statement, 2, value) == SQLITE_OK &&
               sqlite3_step(statement) == SQLITE_DONE,
           "upsert");
    /* Finalizing NULL does nothing, so this also holds when the prepare failed. */
    sqlite3_finalize(statement);
}

/* The caller closes the handle. The create flag matters for the first opening, when there is no
   file yet. */
static sqlite3* openStore(const char* path) {
    sqlite3* db = NULL;
    expect(
        sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) == SQLITE_OK,
        "open");
    return db;
}

int main(void) {
    const char* path = "/settings.sqlite";
    sqlite3* db = openStore(path);
    expect(strcmp(rows(db, "PRAGMA integrity_check"), "ok;") == 0, "integrity_check, new file");
    expect(strcmp(rows(db,
                       "SELECT type FROM sqlite_master WHERE name = 'settings' COLLATE "
                       "NOCASE"),
                  "") == 0,
           "sqlite_master, new file");
    expect(strcmp(rows(db, "PRAGMA journal_mode=WAL"), "wal;") == 0, "journal_mode=WAL");
    /* This only reads the mode and nothing above sets it, so exclusive has to be what the library
       starts with. In that mode the write-ahead log can do without shared memory. */
    expect(strcmp(rows(db, "PRAGMA locking_mode"), "exclusive;") == 0, "exclusive locking");
    /* synchronous comes before BEGIN because SQLite refuses to change it inside a transaction. */
    expect(run(db, "PRAGMA synchronous=FULL") && run(db, "BEGIN IMMEDIATE") &&
               run(db,
                   "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value "
                   "INTEGER NOT NULL)") &&
               run(db, "COMMIT"),
           "create the table");
    expect(run(db, "BEGIN IMMEDIATE"), "begin");
    for (int i = 0; i < 300; ++i) {
        char key[32];
        snprintf(key, sizeof key, "level_%d", i);
        upsert(db, key, i);
    }
    /* level_7 already holds 7, so this takes the conflict branch: the value becomes 70 and the
       table stays at 300 rows. */
    upsert(db, "level_7", 70);
    expect(run(db, "COMMIT"), "commit");
    /* If the rollback did not work, the row count after reopening would be 301. */
    expect(run(db, "BEGIN IMMEDIATE") && run(db, "INSERT INTO settings VALUES('gone', 1)") &&
               run(db, "ROLLBACK"),
           "rollback");
    sqlite3_close(db);

    db = openStore(path);
    expect(strcmp(rows(db, "PRAGMA integrity_check"), "ok;") == 0, "integrity_check, reopened");
    /* The key shows 0 for not null because PRIMARY KEY on a TEXT column does not imply NOT NULL in
       SQLite. */
    expect(strcmp(tableShape(db), "key TEXT 0 1;value INTEGER 1 0;") == 0, "table_info");
    expect(strcmp(rows(db, "SELECT value FROM settings WHERE key = 'level_7'"), "70;") == 0,
           "value kept");
    expect(strcmp(rows(db, "SELECT count(*) FROM settings"), "300;") == 0, "row count");
    sqlite3_close(db);

    /* Garbage over the table's and the key index's root pages: the check must not pass. */
    FILE* file = fopen(path, "r+b");
    expect(file != NULL, "damage the file");
    if (file) {
        /* With 4096-byte pages this skips page 1, which holds the file header, and the loop fills
           pages 2 and 3. The file can still be recognised as a database, so it is the check that
           has to find the damage. */
        fseek(file, 4096, SEEK_SET);
        for (int i = 0; i < 2 * 4096; ++i) fputc(0x5a, file);
        fclose(file);
    }
    db = openStore(path);
    expect(strcmp(rows(db, "PRAGMA integrity_check"), "ok;") != 0, "a damaged store passes");
    sqlite3_close(db);
    return failures == 0 ? 0 : 1;
}
