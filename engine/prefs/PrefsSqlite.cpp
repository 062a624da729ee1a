#include "engine/prefs/PrefsSqlite.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsMemory.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks a database file as a preferences store of ours ("TWLP"), so a foreign SQLite file that
// happens to sit at our path is recognised and moved aside instead of being written into.
constexpr int ApplicationId = 0x54574C50;
constexpr int SchemaVersion = 1;

// STRICT with an ANY value column: SQLite keeps each value in the storage class it was bound
// with (INTEGER, REAL, TEXT) and never converts it; `kind` says which getter may read it.
constexpr const char* CreateSchemaSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value ANY"
    ") STRICT, WITHOUT ROWID";

// The log files SQLite may keep next to a database; they belong to it and move with it.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement on scope exit so a finished read never keeps a read transaction open (an
// open read would stop checkpoints and let the log grow).
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* s) : _s(s) {}
    ~ResetOnExit() {
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* _s;
};

const char* KindName(const PrefValue& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

// Decodes one row's (kind, value) columns. A value that does not match its kind (only possible
// in a hand-edited file) reads as absent, so the getter's default is used.
bool DecodeValue(sqlite3_stmt* s, int kindColumn, PrefValue& out) {
    const unsigned char* kindText = sqlite3_column_text(s, kindColumn);
    if (kindText == nullptr) return false;
    const std::string_view kind(reinterpret_cast<const char*>(kindText));
    const int valueColumn = kindColumn + 1;
    const int type = sqlite3_column_type(s, valueColumn);
    if (kind == "int") {
        if (type != SQLITE_INTEGER) return false;
        const sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (kind == "float") {
        // SQLite cannot hold a NaN: binding one stores NULL, so NULL reads back as NaN.
        if (type == SQLITE_NULL) {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (type != SQLITE_FLOAT) return false;
        const double v = sqlite3_column_double(s, valueColumn);
        // A finite double beyond float range has no float value; converting it is undefined.
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
        out = static_cast<float>(v);
        return true;
    }
    if (kind == "string") {
        if (type != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, valueColumn));
        const int bytes = sqlite3_column_bytes(s, valueColumn);
        out = std::string(text != nullptr ? text : "", static_cast<size_t>(bytes));
        return true;
    }
    return false;
}

bool BindKey(sqlite3_stmt* s, std::string_view key) {
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL, not "".
    const char* data = key.data() != nullptr ? key.data() : "";
    return sqlite3_bind_text64(s, 1, data, key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

enum class Failure {
    None,
    Busy,      // another process holds the store; it is fine and must be left alone
    Unusable,  // the file is there but is not a readable store of ours
};

struct Attempt {
    sqlite3* db = nullptr;
    Failure failure = Failure::None;
    std::string error;
    bool repaired = false;  // a store of ours had lost its table and got it back
};

Attempt Fail(sqlite3* db, Failure failure, std::string error) {
    if (db != nullptr) sqlite3_close_v2(db);
    return {nullptr, failure, std::move(error), false};
}

Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
            return Failure::Busy;
        default:
            return Failure::Unusable;
    }
}

// Runs a query that returns one text value in its first row.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const StatementPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s.get(), 0);
        out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The integrity check lists every bad cell, one per line, under a "*** in database main ***"
// heading; the report is one line, so it names the first problem.
std::string FirstProblem(const std::string& check) {
    size_t start = 0;
    while (start < check.size()) {
        size_t end = check.find('\n', start);
        if (end == std::string::npos) end = check.size();
        const std::string line = check.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) return line;
        start = end + 1;
    }
    return check.substr(0, check.find('\n'));
}

Attempt TryOpen(const std::string& path, const PrefsSqliteOptions& options) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // Opening asks for read-write; SQLite silently settles for read-only on a read-only file.
    if (sqlite3_db_readonly(db, "main") == 1) return Fail(db, Failure::Unusable, "read-only file");

    std::string text;
    // The store is a few pages, so a full structural check on every open costs next to nothing
    // and turns a damaged file into one clear message now rather than odd reads later.
    rc = QueryText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
    if (text != "ok") return Fail(db, Failure::Unusable, "damaged: " + FirstProblem(text));

    std::string appId, version, objects;
    if ((rc = QueryText(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryText(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) {
        return Fail(db, Classify(rc), ErrorText(db, rc));
    }
    // Up to here nothing is written (beyond SQLite finishing an interrupted write of its own), so
    // a file that turns out not to be ours is moved aside as it was.
    const bool fresh = appId == "0" && version == "0" && objects == "0";
    if (!fresh) {
        if (appId != std::to_string(ApplicationId)) {
            return Fail(db, Failure::Unusable, "not a preferences store");
        }
        if (version != std::to_string(SchemaVersion)) {
            return Fail(db, Failure::Unusable, "unknown store version " + version);
        }
    }

    // A fresh file holds nothing to lose: it is laid out without waiting for the disk (a power
    // cut at this moment leaves a file that fails its check next time and is started afresh).
    // That spares a first start half a dozen flushes before its first frame.
    if (fresh &&
        (rc = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(db, Classify(rc), ErrorText(db, rc));
    rc = QueryText(db, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
    if (text != "wal") return Fail(db, Failure::Unusable, "cannot use write-ahead logging");

    // Durability: each set commits its own transaction before it returns. In WAL mode with
    // synchronous=NORMAL a commit is a write() into the log with no fsync, so the data is in the
    // operating system's cache the moment the call returns: a killed or crashed process cannot
    // lose it (the kill test proves this), and the log's checksums keep the file consistent even
    // after a power cut. Only a power cut or kernel crash can drop the last few sets. FULL would
    // close that gap at the cost of one fsync per set (milliseconds on phone flash, and a settings
    // slider may write on every move), so it is an option, not the default.
    const char* synchronous =
        options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (!fresh && (rc = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(db, Classify(rc), ErrorText(db, rc));

    bool repaired = false;
    if (!fresh) {
        // Ours, but without its table (dropped by hand or another tool): a store that could never
        // save again. The table is created in the file, keeping whatever else it holds.
        std::string tables;
        rc = QueryText(db,
                       "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                       tables);
        if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
        if (tables == "0") {
            rc = sqlite3_exec(db, CreateSchemaSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
            repaired = true;
        }
    }
    if (fresh) {
        // A new (or zero-length) file: lay out the schema in one transaction, so a kill during
        // creation leaves either an empty file or a complete store.
        const std::string create = std::string("BEGIN IMMEDIATE;") + CreateSchemaSql +
                                   ";PRAGMA application_id=" + std::to_string(ApplicationId) +
                                   ";PRAGMA user_version=" + std::to_string(SchemaVersion) +
                                   ";COMMIT;";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(db, Classify(rc), ErrorText(db, rc));
        if ((rc = sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return Fail(db, Classify(rc), ErrorText(db, rc));
    }
    return {db, Failure::None, {}, repaired};
}

// Looks at the file before SQLite does. SQLite deletes a log it cannot use when it closes, so a
// file that is plainly not our store must be turned away here, with its log still next to it
// for MoveAside. Only the header is judged: anything subtler is left to SQLite's own checks.
Failure CheckHeader(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "not a regular file";
        return Failure::Unusable;
    }
    std::ifstream in(path, std::ios::binary);
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const std::streamsize got = in.gcount();
    if (!in && !in.eof()) {
        error = "cannot read the file";
        return Failure::Unusable;
    }
    if (got == 0) return Failure::None;                 // an empty file is a new store
    static constexpr char Magic[] = "SQLite format 3";  // with its NUL: 16 bytes
    if (got < static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, Magic, sizeof Magic) != 0) {
        error = "file is not a database";
        return Failure::Unusable;
    }
    // The application id is a big-endian int at offset 68. Zero is allowed: a store killed right
    // after creation may have its id only in the log so far.
    const std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                             (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
    if (id != 0 && id != static_cast<std::uint32_t>(ApplicationId)) {
        error = "not a preferences store";
        return Failure::Unusable;
    }
    return Failure::None;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames the store and its log files to a free "<path>.corrupt-<time>" name.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    aside = base;
    // Two failures within one second must not overwrite the first file kept.
    for (int n = 2; Exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : CompanionSuffixes) {
        const std::string from = path + suffix;
        if (!Exists(from)) continue;
        fs::rename(from, aside + suffix, ec);
        // A log left behind would be replayed into the fresh store; drop it if it cannot move.
        if (ec) fs::remove(from, ec);
    }
    return true;
}

// Reads every value of a store that cannot be written, without writing anything: the file or
// its directory is read-only, or its log path is taken by something that is not a file. Null
// when the file cannot be read as a store of ours either, which is then damage like any other.
std::unique_ptr<PrefsMemory> ReadOnlyLook(const std::string& path, std::string& error) {
    // Without a log holding something the main file is the whole store, so it is read as
    // unchanging: SQLite then needs no shared-memory file, which a read-only folder could not
    // take. A log with content must be seen, so it is read the ordinary way.
    std::error_code ec;
    const bool logHasContent =
        fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0 && !ec;
    std::string uri = "file:";
    for (const char c : path) {
        // The few characters a URI path cannot hold as they are.
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += logHasContent ? "?mode=ro" : "?mode=ro&immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        return nullptr;
    }
    std::string check, appId, version;
    if ((rc = QueryText(db, "PRAGMA quick_check", check)) != SQLITE_OK ||
        (rc = QueryText(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryText(db, "PRAGMA user_version", version)) != SQLITE_OK) {
        error = ErrorText(db, rc);
        return nullptr;
    }
    if (check != "ok" || appId != std::to_string(ApplicationId) ||
        version != std::to_string(SchemaVersion)) {
        error = "not a readable store";
        return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    const StatementPtr s(raw);
    if (rc != SQLITE_OK) {
        error = ErrorText(db, rc);
        return nullptr;
    }
    auto memory = std::make_unique<PrefsMemory>();
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        PrefValue value;
        if (!DecodeValue(s.get(), 1, value)) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        const int bytes = sqlite3_column_bytes(s.get(), 0);
        memory->Write(std::string(key != nullptr ? key : "", static_cast<size_t>(bytes)), value);
    }
    if (rc != SQLITE_DONE) {
        error = ErrorText(db, rc);
        return nullptr;
    }
    return memory;
}

}  // namespace

struct PrefsSqlite::Statements {
    StatementPtr get, has, set, remove, removeAll, all, begin, commit, rollback;
};

std::unique_ptr<PrefsBackend> PrefsSqlite::Open(const std::string& path,
                                                const PrefsSqliteOptions& options) {
    const bool existed = Exists(path);
    Attempt attempt;
    if (existed) attempt.failure = CheckHeader(path, attempt.error);
    const bool headerFine = attempt.failure == Failure::None;
    if (headerFine) attempt = TryOpen(path, options);
    std::unique_ptr<Statements> statements;
    if (attempt.failure == Failure::None) {
        statements = Prepare(attempt.db, attempt.error);
        if (!statements) attempt = Fail(attempt.db, Failure::Unusable, attempt.error);
    }
    if (attempt.failure == Failure::Busy) {
        Log::Warning(
            "prefs: %s is in use by another process (%s); preferences will not be "
            "saved this session",
            path.c_str(), attempt.error.c_str());
        return nullptr;
    }
    if (attempt.failure == Failure::Unusable && !existed) {
        Log::Warning(
            "prefs: cannot create %s (%s); preferences will not be saved this "
            "session",
            path.c_str(), attempt.error.c_str());
        return nullptr;
    }
    if (attempt.failure == Failure::Unusable && headerFine) {
        // Ours and intact but not writable: progress is read and played, never moved aside.
        std::string lookError;
        if (auto values = ReadOnlyLook(path, lookError)) {
            Log::Warning(
                "prefs: %s cannot be written (%s); using the preferences it holds, but "
                "changes will not be kept this session",
                path.c_str(), attempt.error.c_str());
            return values;
        }
    }
    if (attempt.failure == Failure::Unusable) {
        // Keep the old file for inspection rather than deleting anything.
        std::string aside, moveError;
        if (!MoveAside(path, aside, moveError)) {
            Log::Warning(
                "prefs: %s is unreadable (%s) and cannot be moved aside (%s); "
                "preferences will not be saved this session",
                path.c_str(), attempt.error.c_str(), moveError.c_str());
            return nullptr;
        }
        Log::Warning(
            "prefs: %s is unreadable (%s); moved it to %s and starting from "
            "defaults",
            path.c_str(), attempt.error.c_str(), aside.c_str());
        attempt = TryOpen(path, options);
        if (attempt.failure == Failure::None) {
            statements = Prepare(attempt.db, attempt.error);
            if (!statements) attempt = Fail(attempt.db, Failure::Unusable, attempt.error);
        }
        if (attempt.failure != Failure::None) {
            Log::Warning(
                "prefs: cannot create a fresh store at %s (%s); preferences "
                "will not be saved this session",
                path.c_str(), attempt.error.c_str());
            return nullptr;
        }
    }
    if (attempt.repaired)
        Log::Warning("prefs: %s had lost its table of preferences; created it again", path.c_str());
    return std::unique_ptr<PrefsSqlite>(new PrefsSqlite(path, attempt.db, std::move(statements)));
}

std::unique_ptr<PrefsSqlite::Statements> PrefsSqlite::Prepare(sqlite3* db, std::string& error) {
    auto statements = std::make_unique<Statements>();
    const std::pair<StatementPtr*, const char*> sql[] = {
        {&statements->get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&statements->has, "SELECT 1 FROM prefs WHERE key = ?1"},
        // REPLACE rather than an upsert: updating `kind` under its CHECK in an upsert makes SQLite
        // open a statement journal per set, which doubles the cost of a set.
        {&statements->set, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&statements->remove, "DELETE FROM prefs WHERE key = ?1"},
        {&statements->removeAll, "DELETE FROM prefs"},
        {&statements->all, "SELECT key, kind, value FROM prefs ORDER BY key"},
        // IMMEDIATE takes the write lock at once, so a batch never fails halfway on a lock that
        // another process took after its first change.
        {&statements->begin, "BEGIN IMMEDIATE"},
        {&statements->commit, "COMMIT"},
        {&statements->rollback, "ROLLBACK"},
    };
    for (const auto& [target, text] : sql) {
        sqlite3_stmt* raw = nullptr;
        // SQLITE_PREPARE_PERSISTENT: these live as long as the store and run many times.
        const int rc = sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        target->reset(raw);
        if (rc != SQLITE_OK) {
            error = std::string("unexpected layout: ") + sqlite3_errmsg(db);
            return nullptr;  // the statements prepared so far finalize here, before any close
        }
    }
    return statements;
}

PrefsSqlite::PrefsSqlite(std::string path, sqlite3* db, std::unique_ptr<Statements> statements)
    : _path(std::move(path)), _db(db), _statements(std::move(statements)) {}

PrefsSqlite::~PrefsSqlite() {
    _statements.reset();  // finalize before close, or the connection lingers as a zombie
    sqlite3_close_v2(_db);
}

void PrefsSqlite::ReportReadError() {
    // Reads happen often (every getter); one line is enough to know the store went bad.
    if (_readErrorReported) return;
    _readErrorReported = true;
    Log::Warning("prefs: cannot read %s (%s); using defaults for unreadable values", _path.c_str(),
                 sqlite3_errmsg(_db));
}

bool PrefsSqlite::Read(std::string_view key, PrefValue& out) {
    sqlite3_stmt* s = _statements->get.get();
    const ResetOnExit reset(s);
    if (!BindKey(s, key)) return false;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return DecodeValue(s, 0, out);
    if (rc != SQLITE_DONE) ReportReadError();
    return false;
}

bool PrefsSqlite::Contains(std::string_view key) {
    sqlite3_stmt* s = _statements->has.get();
    const ResetOnExit reset(s);
    if (!BindKey(s, key)) return false;
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReportReadError();
    return rc == SQLITE_ROW;
}

bool PrefsSqlite::Execute(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    _lastError = sqlite3_errmsg(_db);
    return false;
}

bool PrefsSqlite::Write(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* s = _statements->set.get();
    const ResetOnExit reset(s);
    int rc = BindKey(s, key) ? SQLITE_OK : SQLITE_TOOBIG;
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, KindName(value), -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            rc = std::isnan(*f) ? sqlite3_bind_null(s, 3) : sqlite3_bind_double(s, 3, *f);
        } else {
            const std::string& str = std::get<std::string>(value);
            rc = sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (rc != SQLITE_OK) {
        _lastError = sqlite3_errstr(rc);
        return false;
    }
    return Execute(s);
}

bool PrefsSqlite::Remove(std::string_view key) {
    sqlite3_stmt* s = _statements->remove.get();
    const ResetOnExit reset(s);
    if (!BindKey(s, key)) {
        _lastError = "key too long";
        return false;
    }
    return Execute(s);
}

bool PrefsSqlite::RemoveAll() {
    sqlite3_stmt* s = _statements->removeAll.get();
    const ResetOnExit reset(s);
    return Execute(s);
}

bool PrefsSqlite::Commit(const PrefsBatch& batch) {
    if (batch.Empty()) return true;
    {
        const ResetOnExit reset(_statements->begin.get());
        if (!Execute(_statements->begin.get())) return false;
    }
    bool ok = !batch.removeAll || RemoveAll();
    for (size_t i = 0; ok && i < batch.changes.size(); ++i) {
        const auto& [key, value] = batch.changes[i];
        ok = value ? Write(key, *value) : Remove(key);
    }
    if (ok) {
        const ResetOnExit reset(_statements->commit.get());
        ok = Execute(_statements->commit.get());
    }
    if (!ok) {
        // The first failure's reason is the one worth reporting; the rollback's own (there is
        // none when SQLite already rolled back on a full disk) must not replace it.
        const std::string reason = _lastError;
        if (!sqlite3_get_autocommit(_db)) {
            const ResetOnExit reset(_statements->rollback.get());
            sqlite3_step(_statements->rollback.get());
        }
        _lastError = reason;
    }
    return ok;
}

std::vector<std::pair<std::string, PrefValue>> PrefsSqlite::Snapshot() {
    std::vector<std::pair<std::string, PrefValue>> values;
    sqlite3_stmt* s = _statements->all.get();
    const ResetOnExit reset(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        PrefValue value;
        if (!DecodeValue(s, 1, value)) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int bytes = sqlite3_column_bytes(s, 0);
        values.emplace_back(std::string(key != nullptr ? key : "", static_cast<size_t>(bytes)),
                            std::move(value));
    }
    if (rc != SQLITE_DONE) ReportReadError();
    return values;
}

}  // namespace engine
