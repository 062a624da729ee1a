#include "engine/prefs/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets or clears the variables for one case and puts the old values back afterwards.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : _name(name) {
        if (const char* old = getenv(name)) _old = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvScope() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// The data dir and the cache dir follow the same rules, each with its own variables; the cache
// has no command-line value (its cases leave `cli` empty).
TEST(ResolveDataDir, TakesTheFirstUsableSourceAndSoDoesTheCacheDir) {
    struct Case {
        bool cache;
        const char* cli;
        const char* tintwell;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {false, "/cli", "/env", "/xdg", "/home/p", "/cli"},
        {false, "", "/env", "/xdg", "/home/p", "/env"},
        {false, "", "rel/env", "/xdg", "/home/p", "rel/env"},  // ours may be relative
        {false, "", "", "/xdg", "/home/p", "/xdg/tintwell"},   // empty counts as unset
        {false, "", nullptr, "/xdg", "/home/p", "/xdg/tintwell"},
        {false, "", nullptr, "rel/xdg", "/home/p",
         "/home/p/.local/share/tintwell"},  // relative XDG ignored
        {false, "", nullptr, "", "/home/p", "/home/p/.local/share/tintwell"},
        {false, "", nullptr, nullptr, nullptr, ""},
        {true, "", "/env", "/xdg", "/home/p", "/env"},
        {true, "", "", "/xdg", "/home/p", "/xdg/tintwell"},
        {true, "", nullptr, "rel/xdg", "/home/p", "/home/p/.cache/tintwell"},
        {true, "", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const EnvScope tintwell(c.cache ? "TINTWELL_CACHE_DIR" : "TINTWELL_DATA_DIR", c.tintwell);
        const EnvScope xdg(c.cache ? "XDG_CACHE_HOME" : "XDG_DATA_HOME", c.xdg);
        const EnvScope home("HOME", c.home);
        EXPECT_EQ(c.cache ? engine::ResolveCacheDir() : engine::ResolveDataDir(c.cli), c.expected)
            << (c.cache ? "cache" : "data") << " cli='" << c.cli
            << "' tintwell=" << (c.tintwell ? c.tintwell : "(unset)")
            << " xdg=" << (c.xdg ? c.xdg : "(unset)") << " home=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
