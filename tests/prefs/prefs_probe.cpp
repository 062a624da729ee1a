// A separate process that uses the preferences store, so tests can check what reaches the disk
// across a real restart and what survives a SIGKILL.
//   prefs_probe DIR set KEY int|float|string|bool VALUE
//   prefs_probe DIR get KEY int|float|string|bool      prints the value, or <absent>
//   prefs_probe DIR writer START                        sets kSTART, kSTART+1, ... and "last"
//                                                       forever, acknowledging each on stdout
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    if (!Prefs::OpenFile(argv[1])) return 4;
    const std::string_view command = argv[2];
    if (command == "set" && argc == 6) return Set(argv[3], argv[4], argv[5]);
    if (command == "get" && argc == 5) return Get(argv[3], argv[4]);
    if (command == "writer" && argc == 4) Writer(std::atoi(argv[3]));
    return Usage();
}
