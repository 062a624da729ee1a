// A label whose words come from the string table: it writes the text of its key into the Text
// on its object when it is enabled and again whenever the language changes. Put it beside
// every Text a player reads whose words the content authors (captions, buttons, titles).
#pragma once

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace engine {

class Text;

class LocalizedText : public Component {
public:
    std::string key;  // required // the string table's key of the words to show

    template <class F>
    void Fields(F& f) {
        f("key", key);
    }

    // Writes the key's text in the current language now.
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Text* _text = nullptr;
    std::string _resolved;  // the key `_index` was found for
    int _index = -1;
    bool _reported = false;  // an unknown key is said once
};

}  // namespace engine
