// A bird's recipe: the colour assets whose shapes must cover it, and the one colour they mix to
// like paint, painted on the bird's body so the player sees what to make on the board. Bird
// matching reads the recipe; the hint presenter listens to OnHintRequest.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/ColorData.h"

namespace Tintwell::Core {

class ShaderController;

class CustomColorPicker : public engine::Component {
public:
    engine::MeshRenderer* rend = nullptr;          // required // the bird's body renderer
    std::vector<ColorData*> colors;                // the recipe, in authored order; repeats allowed
    ShaderController* shaderController = nullptr;  // the board, found on creation
    engine::Color additiveBrightness;              // copied from the board on frame 1

    engine::CallbackList<> OnHintRequest;

    template <class F>
    void Fields(F& f) {
        f("rend", rend, engine::Required);
        f("colors", colors);
        f("additiveBrightness", additiveBrightness);
    }

    const std::vector<ColorData*>& Colors() const { return colors; }
    void SetColors(std::vector<ColorData*> c) { colors = std::move(c); }

    // The recipe's paint mix plus the additive brightness; (0,0,0,0) for an empty recipe.
    std::optional<engine::Color> PickColor() const;
    void SetColor();
    // (0,0,0,0) while the bird is inactive.
    engine::Color GetColor() const;
    void GetBrightness();
    void ShowHint();

    // The mix itself: one colour is returned as it is plus `additive` (nothing clamped); two or
    // more are averaged as latent pigment vectors (channels clamped, alpha ignored), converted
    // back and clamped, then `additive` is added with alpha 1 underneath.
    static engine::Color MixRecipe(std::span<ColorData* const> recipe, engine::Color additive);

    // The body material's colour property.
    static int ColorID();
    // The recipe's colour-assist marks, in symbol order (so equal recipes read alike), the
    // first four; 0 pads an unused place.
    static engine::Vector4 RecipeMarks(std::span<ColorData* const> recipe);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // Follows the colour-assist switch, which the settings panel may flip at any time.
    void Update() override;

private:
    void ShowAssist(bool on);
    bool _assistShown = false;  // the colour-assist state the body material holds
};

}  // namespace Tintwell::Core
