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

TEST(ResolveDataDir, TakesTheFirstUsableSource) {
    struct Case {
        const char* cli;
        const char* tintwell;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/cli", "/env", "/xdg", "/home/p", "/cli"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "rel/env", "/xdg", "/home/p", "rel/env"},  // ours may be relative
        {"", "", "/xdg", "/home/p", "/xdg/tintwell"},   // empty counts as unset
        {"", nullptr, "/xdg", "/home/p", "/xdg/tintwell"},
        {"", nullptr, "rel/xdg", "/home/p",
         "/home/p/.local/share/tintwell"},  // relative XDG ignored
        {"", nullptr, "", "/home/p", "/home/p/.local/share/tintwell"},
        {"", nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const EnvScope tintwell("TINTWELL_DATA_DIR", c.tintwell);
        const EnvScope xdg("XDG_DATA_HOME", c.xdg);
        const EnvScope home("HOME", c.home);
        EXPECT_EQ(engine::ResolveDataDir(c.cli), c.expected)
            << "cli='" << c.cli << "' tintwell=" << (c.tintwell ? c.tintwell : "(unset)")
            << " xdg=" << (c.xdg ? c.xdg : "(unset)") << " home=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
