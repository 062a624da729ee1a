// The line a lesson prints for the player: one caption per step of the lesson, each kept on
// screen through any number of touches until the step it describes is done, then the next one.
// It sits on the caption's own text and sizes the words to its rectangle (wrapping and
// shrinking), so a caption fits a phone held either way. The win hides it.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/text/TextLayout.h"

namespace engine {
class Text;
}

namespace Tintwell {

class ButtonTutorial;
class HandTutorialBase;
namespace Core::Tutorial {
class ColorMixTutorial;
}

// What finishes a caption's step.
enum class LessonStepEnd {
    Win,          // the level is won
    Hint,         // a bird's hint is shown
    SoftMatch,    // a drop leaves a bird covered
    HardMatch,    // covered birds fly away
    FirstCircle,  // the colour-mix pointer moved on from the first circle
    ShopButton,   // every shop-button lesson shown so far is done (bought, or skipped)
    HandLesson,   // the board-hand lessons that have started are done
};

struct LessonStep {
    std::string text;  // the string table's key of what the player reads
    LessonStepEnd until = LessonStepEnd::Win;

    template <class F>
    void Fields(F& f) {
        f("text", text);
        f("until", until);
    }
};

}  // namespace Tintwell

template <>
struct engine::EnumNames<Tintwell::LessonStepEnd> {
    static constexpr std::array names{"win",         "hint",       "softMatch", "hardMatch",
                                      "firstCircle", "shopButton", "handLesson"};
};

namespace Tintwell {

class LessonCaption : public engine::Component {
public:
    std::vector<LessonStep> steps;  // in the order the lesson teaches them
    float minFontScale = 0.6f;      // smallest size, of the authored one, when fitting

    template <class F>
    void Fields(F& f) {
        f("steps", steps);
        f("minFontScale", minFontScale, engine::Positive);
    }

    // The step shown now; steps.size() once every step is done (nothing shown).
    size_t step() const { return _step; }
    bool showing() const;
    // Lays the words out again if the rectangle changed (a turn of the phone, a resize).
    void Fit();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Show(size_t index);
    // The ends no event announces, read from the lessons themselves.
    bool PolledDone(LessonStepEnd end) const;
    void Finished(LessonStepEnd end);
    void OnHint() { Finished(LessonStepEnd::Hint); }
    void OnSoftMatch() { Finished(LessonStepEnd::SoftMatch); }
    void OnHardMatch() { Finished(LessonStepEnd::HardMatch); }
    void OnWin();
    void OnLanguage() {  // the player switched language: the same step in the new words
        if (_started && _step < steps.size()) Show(_step);
    }

    engine::Text* _text = nullptr;
    float _authoredSize = 48;
    engine::Vector2 _fittedFor{-1, -1};
    engine::TextLayout _trial;  // trial layouts of the fit, kept so refits reuse its buffers
    size_t _step = 0;
    bool _started = false;
    std::vector<ButtonTutorial*> _shopLessons;
    std::vector<HandTutorialBase*> _handLessons;
    const Core::Tutorial::ColorMixTutorial* _colourMix = nullptr;  // when the level has one
};

}  // namespace Tintwell
