// A slider: a value between minValue and maxValue (clamped, optionally whole numbers), shown
// by stretching a fill rectangle and placing a handle; pressing or dragging sets the value
// from the pointer. onValueChanged(value) is raised once per change. Progress bars, the
// soft-match bar and the volume control are sliders.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/EnumNames.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Selectable, public IDragHandler {
public:
    RectTransform* fillRect = nullptr;    // stretched from the start to the value
    RectTransform* handleRect = nullptr;  // placed at the value
    SliderDirection direction = SliderDirection::LeftToRight;
    CallbackList<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    // Changing the range or wholeNumbers clamps (and rounds) the value again, notifying if it
    // moves.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool v);
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    template <class F>
    void Fields(F& f) {
        Selectable::Fields(f);
        f("fillRect", fillRect);
        f("handleRect", handleRect);
        f("direction", direction);
        f("minValue", _minValue);
        f("maxValue", _maxValue);
        f("wholeNumbers", _wholeNumbers);
        f("value", _value);
        _value = ClampValue(_value);
    }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);

    float _minValue = 0;
    float _maxValue = 1;
    bool _wholeNumbers = false;
    float _value = 0;
};

}  // namespace engine
