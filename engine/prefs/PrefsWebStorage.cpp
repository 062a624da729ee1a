// Local storage holds strings only, so each value is stored with its kind in front:
// "i:42", "f:0.75" (nine significant digits, enough to read the same float back), "s:text".
// A value written by someone else without that form reads as absent. Strings pass through
// JavaScript as UTF-8: one with a NUL byte is cut there, invalid UTF-8 is replaced.
// Local storage commits synchronously as far as the page can tell, so a set has happened when
// the call returns; the browser itself decides when it reaches disk.
// A batch is written as one journal record first (one setItem, whole or absent), then applied
// key by key, then the record is dropped. A page that dies or runs out of quota between the
// two leaves the record behind, and the next open applies it again: the store holds all of the
// batch or none of it. After every change the page's store script (web/prefs-store.js) is told,
// and it copies the values into IndexedDB, which it reads back when local storage was cleared.
// Built for the browser only (engine/prefs/CMakeLists.txt picks it).
#include "engine/prefs/PrefsWebStorage.h"

#include <emscripten/emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

// Each call returns -1 when there is nothing; otherwise the byte length of the UTF-8 text, which
// is copied into `buf` (with a NUL) only when it fits in `cap`.
// The bodies are JavaScript: clang-format would split === into "== =", which is no JavaScript.
// clang-format off
EM_JS(int, tw_prefs_ls_available, (), {
    try {
        var s = globalThis.localStorage;
        var probe = "tintwell.__probe__";
        s.setItem(probe, "1");
        s.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, tw_prefs_ls_get, (const char* key, char* buf, int cap), {
    var v;
    try {
        v = globalThis.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -1;
    }
    if (v === null) return -1;
    var n = lengthBytesUTF8(v);
    if (n < cap) stringToUTF8(v, buf, cap);
    return n;
});

// Returns 1 when stored, 0 when the browser refused (quota full, storage disabled since).
EM_JS(int, tw_prefs_ls_set, (const char* key, const char* value), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, tw_prefs_ls_has, (const char* key), {
    try {
        return globalThis.localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, tw_prefs_ls_remove, (const char* key), {
    try {
        globalThis.localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Removes every key that starts with `prefix`; other pages' keys on the same origin stay.
EM_JS(int, tw_prefs_ls_remove_prefixed, (const char* prefix), {
    try {
        var s = globalThis.localStorage;
        var p = UTF8ToString(prefix);
        var doomed = [];
        for (var i = 0; i < s.length; i++) {
            var k = s.key(i);
            if (k !== null && k.indexOf(p) === 0) doomed.push(k);
        }
        doomed.forEach(function(k) { s.removeItem(k); });
        return 1;
    } catch (e) {
        return 0;
    }
});

// The journal lives outside the "tintwell." prefix, so clearing or listing the values never
// touches it. Returns 1 when the record is stored.
EM_JS(int, tw_prefs_journal_write, (const char* json), {
    try {
        globalThis.localStorage.setItem("tintwell-journal", UTF8ToString(json));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Applies the journal's changes, [key, value] pairs where a null value removes the key and a
// null key first removes every "tintwell." value, and drops the record. A change the browser
// refuses undoes the ones before it (they only ever freed or replaced space) and leaves the
// record out: 1 when applied or nothing was pending, 0 when refused.
EM_JS(int, tw_prefs_journal_apply, (), {
    var s, text;
    try {
        s = globalThis.localStorage;
        text = s.getItem("tintwell-journal");
    } catch (e) {
        return 0;
    }
    if (text === null) return 1;
    var ops = null;
    try {
        ops = JSON.parse(text);
    } catch (e) {
    }
    if (!Array.isArray(ops)) {
        // A record is written whole or not at all; one that is no list of changes is not ours.
        s.removeItem("tintwell-journal");
        return 1;
    }
    var before = [];
    var keep = function(k) { before.push([k, s.getItem(k)]); };
    try {
        ops.forEach(function(op) {
            if (op[0] === null) {
                var doomed = [];
                for (var i = 0; i < s.length; i++) {
                    var k = s.key(i);
                    if (k !== null && k.indexOf("tintwell.") === 0) doomed.push(k);
                }
                doomed.forEach(function(k) { keep(k); s.removeItem(k); });
            } else {
                keep(op[0]);
                if (op[1] === null) s.removeItem(op[0]); else s.setItem(op[0], op[1]);
            }
        });
    } catch (e) {
        for (var j = before.length - 1; j >= 0; j--) {
            try {
                if (before[j][1] === null) s.removeItem(before[j][0]);
                else s.setItem(before[j][0], before[j][1]);
            } catch (ignored) {
            }
        }
        s.removeItem("tintwell-journal");
        return 0;
    }
    s.removeItem("tintwell-journal");
    return 1;
});

// Lets the page's store script copy the values into IndexedDB; nothing when it is not loaded.
EM_JS(void, tw_prefs_changed, (), {
    var store = globalThis.tintwellStore;
    if (store && typeof store.changed === "function") store.changed();
});

EM_JS(int, tw_prefs_ls_count, (), {
    try {
        return globalThis.localStorage.length;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, tw_prefs_ls_key, (int index, char* buf, int cap), {
    var k;
    try {
        k = globalThis.localStorage.key(index);
    } catch (e) {
        return -1;
    }
    if (k === null) return -1;
    var n = lengthBytesUTF8(k);
    if (n < cap) stringToUTF8(k, buf, cap);
    return n;
});
// clang-format on

namespace engine {

namespace {

constexpr const char* KeyPrefix = "tintwell.";
constexpr size_t KeyPrefixLength = 9;

// Calls a JS getter with a stack buffer first and a right-sized one when the text is longer.
template <class Fetch>
bool FetchText(Fetch fetch, std::string& out) {
    char small[256];
    const int n = fetch(small, static_cast<int>(sizeof small));
    if (n < 0) return false;
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
        return true;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    const int again = fetch(big.data(), static_cast<int>(big.size()));
    // The value changed between the calls (another tab wrote it); the second answer is current.
    if (again < 0 || static_cast<size_t>(again) >= big.size()) return false;
    big.resize(static_cast<size_t>(again));
    out = std::move(big);
    return true;
}

// A JSON string literal of UTF-8 `text` (JSON.parse gives the same text back).
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string Encode(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(*f));
        return buf;
    }
    return "s:" + std::get<std::string>(value);
}

bool Decode(const std::string& text, PrefValue& out) {
    if (text.size() < 2 || text[1] != ':') return false;
    const char* body = text.c_str() + 2;
    char* end = nullptr;
    errno = 0;
    switch (text[0]) {
        case 'i': {
            const long v = std::strtol(body, &end, 10);
            if (end == body || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
                return false;
            }
            out = static_cast<int>(v);
            return true;
        }
        case 'f': {
            // strtof gives ±HUGE_VALF for an out-of-range number, itself a valid float.
            const float v = std::strtof(body, &end);
            if (end == body || *end != '\0') return false;
            out = v;
            return true;
        }
        case 's':
            out = std::string(body, text.size() - 2);
            return true;
        default:
            return false;
    }
}

class PrefsWebStorage final : public PrefsBackend {
public:
    bool Read(std::string_view key, PrefValue& out) override {
        const std::string full = FullKey(key);
        std::string text;
        const auto fetch = [&](char* buf, int cap) {
            return tw_prefs_ls_get(full.c_str(), buf, cap);
        };
        return FetchText(fetch, text) && Decode(text, out);
    }

    bool Contains(std::string_view key) override {
        return tw_prefs_ls_has(FullKey(key).c_str()) == 1;
    }

    bool Write(std::string_view key, const PrefValue& value) override {
        return Changed(tw_prefs_ls_set(FullKey(key).c_str(), Encode(value).c_str()) == 1,
                       "the browser refused the write (storage full or disabled)");
    }

    bool Remove(std::string_view key) override {
        return Changed(tw_prefs_ls_remove(FullKey(key).c_str()) == 1,
                       "the browser refused the removal");
    }

    bool RemoveAll() override {
        return Changed(tw_prefs_ls_remove_prefixed(KeyPrefix) == 1,
                       "the browser refused the removal");
    }

    bool Commit(const PrefsBatch& batch) override {
        if (batch.Empty()) return true;
        std::string json = "[";
        if (batch.removeAll) json += "[null,null]";
        for (const auto& [key, value] : batch.changes) {
            if (json.size() > 1) json += ',';
            json += '[';
            AppendJsonString(json, FullKey(key));
            json += ',';
            if (value)
                AppendJsonString(json, Encode(*value));
            else
                json += "null";
            json += ']';
        }
        json += ']';
        if (tw_prefs_journal_write(json.c_str()) != 1) {
            _lastError = "the browser refused the write (storage full or disabled)";
            return false;
        }
        return Changed(tw_prefs_journal_apply() == 1,
                       "the browser refused part of a batch (storage full); none of it was kept");
    }

    std::vector<std::pair<std::string, PrefValue>> Snapshot() override {
        std::vector<std::pair<std::string, PrefValue>> values;
        const int count = tw_prefs_ls_count();
        for (int i = 0; i < count; ++i) {
            std::string full, text;
            const auto fetchKey = [&](char* buf, int cap) { return tw_prefs_ls_key(i, buf, cap); };
            if (!FetchText(fetchKey, full) || full.compare(0, KeyPrefixLength, KeyPrefix) != 0) {
                continue;
            }
            const auto fetchValue = [&](char* buf, int cap) {
                return tw_prefs_ls_get(full.c_str(), buf, cap);
            };
            PrefValue value;
            if (FetchText(fetchValue, text) && Decode(text, value)) {
                values.emplace_back(full.substr(KeyPrefixLength), std::move(value));
            }
        }
        return values;
    }

    bool Persistent() const override { return true; }
    std::string Location() const override { return "local storage"; }
    std::string LastError() const override { return _lastError; }

private:
    bool Changed(bool ok, const char* error) {
        if (!ok) {
            _lastError = error;
            return false;
        }
        tw_prefs_changed();
        return true;
    }

    static std::string FullKey(std::string_view key) {
        std::string full(KeyPrefix);
        full.append(key.data() != nullptr ? key.data() : "", key.size());
        return full;
    }

    std::string _lastError;
};

}  // namespace

std::unique_ptr<PrefsBackend> OpenWebStoragePrefs() {
    if (tw_prefs_ls_available() != 1) {
        Log::Warning(
            "prefs: local storage is not available; preferences will not be "
            "saved this session");
        return nullptr;
    }
    // A batch the last page did not finish is finished now, before anything is read.
    if (tw_prefs_journal_apply() != 1) {
        std::fprintf(stderr,
                     "prefs: local storage is full; the last changes of the previous visit "
                     "could not be kept\n");
    }
    return std::make_unique<PrefsWebStorage>();
}

}  // namespace engine
