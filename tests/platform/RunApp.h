// Runs the real `tintwell` executable for tests: arguments, environment, exit status and what it
// printed. Tests of the app and of end-to-end runs go through the binary users run.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not exit normally (a crash)
    std::string output;  // stdout and stderr together
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The device's language is English unless `env` names another (LANGUAGE=zh_CN, say): runs and
// their screenshots must not depend on the machine's locale.
inline RunResult RunTintwell(const std::vector<std::string>& args, const std::string& env = "") {
    const auto out = std::filesystem::temp_directory_path() /
                     ("tw_app_out_" + std::to_string(::getpid()) + ".txt");
    std::string cmd = "LANG=C.UTF-8 LANGUAGE=en ";
    if (!env.empty()) cmd += env + " ";
    cmd += Quote(TW_TINTWELL_EXE);
    // Appended piece by piece: GCC 12's -Wrestrict misfires on `cmd += " " + Quote(a)` in
    // optimised builds.
    for (const auto& a : args) {
        cmd += ' ';
        cmd += Quote(a);
    }
    cmd += " > ";
    cmd += Quote(out.string());
    cmd += " 2>&1";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    std::filesystem::remove(out);
    return r;
}

}  // namespace apptest
