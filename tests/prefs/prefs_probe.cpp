// A separate process that uses the preferences store, so tests can check what reaches the disk
// across a real restart and what survives a SIGKILL.
//   prefs_probe DIR set KEY int|float|string|bool VALUE
//   prefs_probe DIR get KEY int|float|string|bool      prints the value, or <absent>
//   prefs_probe DIR writer START                        sets kSTART, kSTART+1, ... and "last"
//                                                       forever, acknowledging each on stdout
//   prefs_probe DIR batch-kill N before|torn            writes BatchChanges() as one batch and
//                                                       is SIGKILLed at the store's Nth file
//                                                       write (before it, or after half of it);
//                                                       prints "done" when it got through
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"
#include "tests/prefs/ProbeBatch.h"

using engine::Prefs;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: prefs_probe DIR set KEY KIND VALUE | get KEY KIND | writer N\n");
    return 2;
}

int Set(const std::string& key, std::string_view kind, const char* value) {
    if (kind == "int") {
        Prefs::SetInt(key, std::atoi(value));
    } else if (kind == "float") {
        Prefs::SetFloat(key, std::strtof(value, nullptr));
    } else if (kind == "string") {
        Prefs::SetString(key, value);
    } else if (kind == "bool") {
        Prefs::SetBool(key, std::string_view(value) == "1");
    } else {
        return Usage();
    }
    return 0;
}

int Get(const std::string& key, std::string_view kind) {
    if (!Prefs::HasKey(key)) {
        std::printf("<absent>\n");
    } else if (kind == "int") {
        std::printf("%d\n", Prefs::GetInt(key, -999));
    } else if (kind == "float") {
        std::printf("%.9g\n", static_cast<double>(Prefs::GetFloat(key, -999.0f)));
    } else if (kind == "string") {
        std::printf("%s\n", Prefs::GetString(key, "<default>").c_str());
    } else if (kind == "bool") {
        std::printf("%d\n", Prefs::GetBool(key, false) ? 1 : 0);
    } else {
        return Usage();
    }
    return 0;
}

// The acknowledgement goes out with write(2), unbuffered, only after both sets have returned:
// whatever the parent reads was acknowledged by a finished Set.
[[noreturn]] void Writer(int start) {
    for (int i = start; i < 100000000; ++i) {
        // Plain buffers: GCC 12 raises a false -Wrestrict on short string concatenation at -O3.
        char key[16];
        char ack[16];
        const int keyLength = std::snprintf(key, sizeof key, "k%d", i);
        const int ackLength = std::snprintf(ack, sizeof ack, "%d\n", i);
        Prefs::SetInt(std::string_view(key, static_cast<size_t>(keyLength)), i);
        Prefs::SetInt("last", i);
        if (write(STDOUT_FILENO, ack, static_cast<size_t>(ackLength)) != ackLength) std::_Exit(3);
    }
    std::_Exit(0);
}

// A file system shim under SQLite that counts the writes reaching the store's files (the
// database, its log) once armed, and kills the process at the chosen one: the moments at which
// a real crash can land inside a commit.
struct KillFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default file system's file, in the same allocation after this
};
sqlite3_vfs* g_real = nullptr;
sqlite3_io_methods g_methods;
bool g_armed = false;
int g_writes = 0;
int g_killAt = 0;
bool g_torn = false;

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<KillFile*>(f)->real;
}

int KillWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (g_armed && ++g_writes == g_killAt) {
        // Half a page reaching the disk stands for a write the machine did not finish.
        if (g_torn) Real(f)->pMethods->xWrite(Real(f), data, amount / 2, offset);
        raise(SIGKILL);
    }
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

int KillOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* k = reinterpret_cast<KillFile*>(file);
    k->real = reinterpret_cast<sqlite3_file*>(k + 1);
    const int rc = g_real->xOpen(g_real, name, k->real, flags, outFlags);
    if (k->real->pMethods == nullptr) {
        k->base.pMethods = nullptr;
        return rc;
    }
    // Every method but the write passes straight through to the real file.
    const sqlite3_io_methods& m = *k->real->pMethods;
    g_methods = m;
    g_methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    g_methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), d, n, o);
    };
    g_methods.xWrite = KillWrite;
    g_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
        return Real(f)->pMethods->xTruncate(Real(f), n);
    };
    g_methods.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
    g_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
        return Real(f)->pMethods->xFileSize(Real(f), n);
    };
    g_methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    g_methods.xUnlock = [](sqlite3_file* f, int l) {
        return Real(f)->pMethods->xUnlock(Real(f), l);
    };
    g_methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    g_methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    g_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    g_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    g_methods.xShmMap = [](sqlite3_file* f, int p, int sz, int e, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), p, sz, e, out);
    };
    g_methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
    };
    g_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    g_methods.xShmUnmap = [](sqlite3_file* f, int d) {
        return Real(f)->pMethods->xShmUnmap(Real(f), d);
    };
    g_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, p);
    };
    g_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    };
    g_methods.iVersion = m.iVersion < 3 ? m.iVersion : 3;
    k->base.pMethods = &g_methods;
    return rc;
}

int BatchKill(int killAt, bool torn) {
    g_killAt = killAt;
    g_torn = torn;
    g_armed = true;
    {
        const Prefs::Batch batch;
        for (const auto& [key, value] : probe_batch::BatchChanges()) Prefs::SetInt(key, value);
    }
    std::printf("done\n");
    return 0;
}

void InstallKillVfs() {
    g_real = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs shim = *g_real;
    shim.zName = "tintwell-kill";
    shim.szOsFile = static_cast<int>(sizeof(KillFile)) + g_real->szOsFile;
    shim.xOpen = KillOpen;
    sqlite3_vfs_register(&shim, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const bool batchKill = std::string_view(argv[2]) == "batch-kill";
    if (batchKill) InstallKillVfs();
    if (!Prefs::OpenFile(argv[1])) return 4;
    const std::string_view command = argv[2];
    if (command == "set" && argc == 6) return Set(argv[3], argv[4], argv[5]);
    if (command == "get" && argc == 5) return Get(argv[3], argv[4]);
    if (command == "writer" && argc == 4) Writer(std::atoi(argv[3]));
    if (batchKill && argc == 5)
        return BatchKill(std::atoi(argv[3]), std::string_view(argv[4]) == "torn");
    return Usage();
}
