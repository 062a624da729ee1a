#include "engine/ui/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/text/StringTable.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::Awake() {
    _text = gameObject()->GetComponent<Text>();
    if (!_text)
        Log::Error("engine: LocalizedText on '%s' has no Text on its object",
                   gameObject()->name().c_str());
}

void LocalizedText::OnEnable() {
    StringTable::LanguageChanged().Add(this, &LocalizedText::Refresh);
    Refresh();
}

void LocalizedText::OnDisable() {
    StringTable::LanguageChanged().Remove(this, &LocalizedText::Refresh);
}

void LocalizedText::Refresh() {
    if (!_text) return;
    if (_resolved != key) {  // found once per key, not per change
        _index = StringTable::Find(key);
        _resolved = key;
        _reported = false;
    }
    if (_index < 0) {
        // The key itself shows, so the slip is seen on screen as well as in the log.
        if (!_reported)
            Log::Error("engine: LocalizedText on '%s': the string table has no key \"%s\"",
                       gameObject()->name().c_str(), key.c_str());
        _reported = true;
        _text->SetText(key);
        return;
    }
    _text->SetText(StringTable::Text(_index));
}

}  // namespace engine
