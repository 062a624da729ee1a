// `tintwell-check [--content DIR] [--no-solve] [--no-framing] [--known FILE] [SCENE...]`: checks
// the whole content (or only the named level scenes) and prints one line per problem, naming
// file and object. Exit status 0 when clean, 1 with problems.
//
// --known FILE lists accepted problems, one "file check" per line ('#' starts a comment): they
// are printed but pass, and an entry that no longer fails is an error, so the list only
// shrinks as levels are mended.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/level_tools/Checker.h"

int main(int argc, char** argv) {
    std::string content = TW_BUILD_CONTENT_DIR, known;
    tools::CheckOptions options;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--known" && i + 1 < argc) {
            known = argv[++i];
        } else if (a == "--no-solve") {
            options.solve = false;
        } else if (a == "--no-framing") {
            options.framing = false;
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "tintwell-check: unknown option %s\n", a.c_str());
            return 2;
        } else {
            scenes.push_back(a);
        }
    }
    std::set<std::string> accepted;
    if (!known.empty()) {
        std::ifstream in(known);
        if (!in) {
            std::fprintf(stderr, "tintwell-check: %s: cannot be read\n", known.c_str());
            return 2;
        }
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find('#'));
            std::istringstream words(line);
            std::string file, check;
            if (words >> file >> check) accepted.insert(file + " " + check);
        }
    }

    std::vector<tools::Problem> problems;
    if (scenes.empty()) {
        problems = tools::CheckContent(content, options);
    } else {
        for (const auto& s : scenes)
            for (auto& p : tools::CheckLevel(content, s, options)) problems.push_back(p);
    }
    int status = 0;
    std::set<std::string> seen;
    for (const auto& p : problems) {
        const std::string key = p.file + " " + p.check;
        seen.insert(key);
        const bool ok = accepted.contains(key);
        std::printf("%s%s\n", ok ? "known: " : "", tools::Describe(p).c_str());
        if (!ok) status = 1;
    }
    for (const auto& k : accepted)
        if (!seen.contains(k)) {
            std::printf("%s: listed in %s but no longer fails: remove the line\n", k.c_str(),
                        known.c_str());
            status = 1;
        }
    if (problems.empty()) std::printf("tintwell-check: no problems\n");
    return status;
}
