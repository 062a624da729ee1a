// Shared helpers of the preferences tests: a scratch directory, stderr capture, and running the
// prefs_probe helper as a real child process.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"

extern char** environ;

namespace prefs_test {

// A fresh directory under the system temp dir, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tintwell-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Redirects fd 2 into a temp file until Take() (or destruction) and returns what was written.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        _file = std::tmpfile();
        _saved = dup(STDERR_FILENO);
        if (_file != nullptr) dup2(fileno(_file), STDERR_FILENO);
    }
    ~StderrCapture() { Take(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Take() {
        if (_file == nullptr) return _text;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
        std::rewind(_file);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0) _text.append(buf, n);
        std::fclose(_file);
        _file = nullptr;
        return _text;
    }

private:
    std::FILE* _file = nullptr;
    int _saved = -1;
    std::string _text;
};

enum class Store { Memory, File };

// A test run on both the in-memory store and a real SQLite file; Reopen drops the file's
// connection and reads back from the file, so every value really went through the disk.
class EachStore : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        engine::Statics::ResetAll();
        if (GetParam() == Store::File) {
            ASSERT_TRUE(engine::Prefs::OpenFile(_dir.path()));
        }
    }
    void TearDown() override { engine::Statics::ResetAll(); }
    void Reopen() {
        if (GetParam() == Store::File) {
            ASSERT_TRUE(engine::Prefs::OpenFile(_dir.path()));
        }
    }

    TempDir _dir;
};

inline std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Memory ? "Memory" : "File";
}

// "k12" from ("k", 12). Built with snprintf: GCC 12 raises a false -Wrestrict at -O3 on
// `"k" + std::to_string(n)`.
inline std::string NumberedKey(const char* prefix, long long n) {
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%s%lld", prefix, n);
    return std::string(buf, length > 0 ? static_cast<size_t>(length) : 0);
}

inline int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Starts `program` with `args`; its stdout is readable from `stdoutFd` (caller closes it).
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   int& stdoutFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    stdoutFd = fds[0];
    return pid;
}

// Starts prefs_probe with `args`.
inline pid_t SpawnProbe(const std::vector<std::string>& args, int& stdoutFd) {
    return Spawn(PREFS_PROBE_PATH, args, stdoutFd);
}

inline std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

struct ProbeResult {
    int exitCode = -1;  // -1 when the probe did not exit normally
    std::string out;
};

// Runs `program` to completion.
inline ProbeResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    int fd = -1;
    const pid_t pid = Spawn(program, args, fd);
    if (pid < 0) return {};
    ProbeResult result;
    result.out = ReadAll(fd);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

// Runs prefs_probe to completion.
inline ProbeResult RunProbe(const std::vector<std::string>& args) {
    return RunProgram(PREFS_PROBE_PATH, args);
}

}  // namespace prefs_test
