/*
 * Turns a recipe into one paint colour and up to four assist marks, and writes both to the body
 * material. SetColor does that on each enable, while Update only follows the assist switch.
 * Changing the recipe or the brightness repaints nothing by itself: SetColor has to run afterwards
 * for the body to show it.
 */
#include "game/targets/CustomColorPicker.h"

#include <algorithm>
#include <array>

#include "engine/core/Scene.h"
#include "engine/render/Shader.h"
#include "game/board/ShaderController.h"
#include "game/settings/ColorAssist.h"
#include "pigment/Pigment.h"

namespace Tintwell::Core {

namespace {
engine::Color ColourOf(const ColorData* c) {
    // A recipe entry left empty in a scene file mixes as transparent black.
    return c ? c->Color() : engine::Color{};
}
}  // namespace

int CustomColorPicker::ColorID() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

engine::Color CustomColorPicker::MixRecipe(std::span<ColorData* const> recipe,
                                           engine::Color additive) {
    if (recipe.empty()) return {0, 0, 0, 0};
    if (recipe.size() == 1) return ColourOf(recipe[0]) + additive;
    pigment::Latent sum;
    for (const ColorData* entry : recipe) {
        const engine::Color c = ColourOf(entry);
        sum +=
            pigment::RgbToLatent(engine::Clamp01(c.r), engine::Clamp01(c.g), engine::Clamp01(c.b));
    }
    // Dividing by the entry count makes repeats act as weights: red, red, yellow mixes as two
    // parts red to one part yellow.
    sum /= static_cast<float>(recipe.size());
    const pigment::Rgb rgb = pigment::LatentToRgb(sum);
    const engine::Color mixed{engine::Clamp01(rgb[0]), engine::Clamp01(rgb[1]),
                              engine::Clamp01(rgb[2]), 1.0f};
    return mixed + additive;
}

std::optional<engine::Color> CustomColorPicker::PickColor() const {
    // Holds a value even for an empty recipe, which yields transparent black, so callers' empty
    // checks do not detect a missing recipe.
    return MixRecipe(colors, additiveBrightness);
}

engine::Vector4 CustomColorPicker::RecipeMarks(std::span<ColorData* const> recipe) {
    // Places are filled in recipe order before sorting, so a fifth mark is dropped whatever its
    // value. Symbols 3, 1, 2 become 1, 2, 3 and the untouched last place stays 0.
    std::array<float, 4> marks{};
    size_t n = 0;
    for (const ColorData* entry : recipe)
        if (entry && entry->symbol != AssistSymbol::None && n < marks.size())
            marks[n++] = static_cast<float>(entry->symbol);
    // At most four marks, put in a fixed order by hand: std::sort over this small array makes
    // GCC 12's optimiser warn of an out-of-bounds access that cannot happen (-Werror in release).
    for (size_t i = 1; i < n; ++i) {
        const float mark = marks[i];
        size_t j = i;
        for (; j > 0 && marks[j - 1] > mark; --j) marks[j] = marks[j - 1];
        marks[j] = mark;
    }
    return {marks[0], marks[1], marks[2], marks[3]};
}

namespace {
int MarksID() {
    static const int id = engine::Shader::PropertyToID("_Marks");
    return id;
}
int AssistID() {
    static const int id = engine::Shader::PropertyToID("_ColorAssist");
    return id;
}
}  // namespace

void CustomColorPicker::SetColor() {
    const std::optional<engine::Color> c = PickColor();
    if (!c || !rend) return;
    if (engine::Material* m = rend->material()) {
        m->SetColor(ColorID(), *c);
        m->SetVector(MarksID(), RecipeMarks(colors));
    }
}

void CustomColorPicker::ShowAssist(bool on) {
    // Recorded before the renderer check, so without a renderer Update does not call this again
    // every frame.
    _assistShown = on;
    if (!rend) return;
    if (engine::Material* m = rend->material()) m->SetFloat(AssistID(), on ? 1.0f : 0.0f);
}

void CustomColorPicker::Update() {
    if (Tintwell::UI::ColorAssist::Enabled() != _assistShown)
        ShowAssist(Tintwell::UI::ColorAssist::Enabled());
}

engine::Color CustomColorPicker::GetColor() const {
    // Counts inactive parents too; otherwise the mix is worked out afresh, not read from the
    // material.
    if (!gameObject()->activeInHierarchy()) return {0, 0, 0, 0};
    return PickColor().value_or(engine::Color{});
}

void CustomColorPicker::GetBrightness() {
    if (shaderController) additiveBrightness = shaderController->GetAdditiveBrightness();
}

void CustomColorPicker::ShowHint() {
    if (!OnHintRequest.Empty()) OnHintRequest.Invoke();
}

void CustomColorPicker::Awake() {
    shaderController = engine::FindFirst<ShaderController>();
}

void CustomColorPicker::OnEnable() {
    SetColor();
    // Unconditional, because Update writes only on a difference and would leave the material unset
    // when the switch already equals the remembered state.
    ShowAssist(Tintwell::UI::ColorAssist::Enabled());
}

void CustomColorPicker::Start() {
    GetBrightness();
}

}  // namespace Tintwell::Core
