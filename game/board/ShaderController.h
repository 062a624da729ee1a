// The bridge to the board shader: owns the board material and its ArraySize shape slots (position,
// size, colour, kind). The spawner fills the slots, the board controller moves the dragged one,
// and bird matching and the shop read them back: the slots are the live record of the shapes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/board/VennShapeData.h"

namespace Tintwell::Core {

class ShaderController : public engine::Component {
public:
    // Slots of the board shader: the most shapes a level may hold. The shader's arrays are sized
    // from this constant (injected as a define), so this is the only place to change it.
    static constexpr int ArraySize = 13;

    engine::Shader* shader = nullptr;  // required // the board shader
    // The board with colour assist's marks, drawn with while the setting is on. Unset, it is
    // the file beside `shader` named with "_assist" (board.glsl: board_assist.glsl), or, when
    // there is none, `shader` itself.
    engine::Shader* assistShader = nullptr;
    engine::Texture* tinctaTex = nullptr;            // required // the pigment lookup texture
    engine::Color baseColor;                         // the board where no shape lies
    engine::MeshRenderer* targetRenderer = nullptr;  // found on creation under Background

    template <class F>
    void Fields(F& f) {
        f("shader", shader, engine::Required);
        f("tinctaTex", tinctaTex, engine::Required);
        f("baseColor", baseColor);
        f("assistShader", assistShader);
    }

    // Copies of the slot arrays, 13 entries each.
    std::vector<engine::Vector4> GetPositions();
    std::vector<engine::Vector4> GetSizes();
    std::vector<float> GetShapeTypes();
    std::vector<engine::Color> GetColors();
    // The shader's own default: the game never writes it.
    engine::Color GetAdditiveBrightness();

    // Slot indices outside 0..12 are ignored. Each call tells the board's renderer which part
    // of the board it changed (the slot's old and new footprint), so a drag, a re-roll of one
    // shape or a pick-up repaints that part and not the whole board.
    void MoveShape(int i, engine::Vector4 newPosition);
    void UpdateShader(int i, const VennShapeData& vennShapeData);

    // The slot that casts a held shadow on the board (-1 = none). Presentation only: matching
    // never reads it. Setting the slot already held changes nothing.
    void SetHeldShape(int slot);

    // Property ids, looked up once per run.
    static int CirclePositionsID();
    static int ShapeSizesID();
    static int ShapeColorsID();
    static int BaseColorID();
    static int TinctaTextureID();
    static int AdditiveBrightnessID();
    static int ShapeTypeArrayID();
    static int HeldSlotID();
    static int ShapeSymbolsID();
    static int ColorAssistID();

protected:
    void Awake() override;
    void OnEnable() override;
    // Follows the colour-assist switch, which the settings panel may flip at any time.
    void Update() override;

private:
    engine::Material* Material();
    // Draws with the marks' shader or the plain one, as colour assist is on or off.
    void ShowAssist(bool on);
    void InitializeShader();
    void AdjustSize(int i, engine::Vector4 newSize);
    void AdjustColor(int i, engine::Color newColor);
    void AdjustShapeType(int i, int shapeType);
    void AdjustSymbol(int i, float symbol);
    // The board shader's per-slot latent pigment vector of a colour.
    void WriteLatent(int i, engine::Color c);
    void WritePosition(int i, engine::Vector4 newPosition);

    // The part of the board (world x, z) that slots paint; empty when they paint nothing,
    // everywhere when a slot holds a value (NaN, infinity) that no box bounds.
    struct BoardBox {
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        bool empty = true;
        bool everywhere = false;
        void Add(const BoardBox& b);
    };
    // Where slot i paints now: its shape's bounding box and, while it is the held slot, its
    // shadow.
    BoardBox Footprint(int i);
    // A change to slots a and b (-1 = none): what they painted before it, and the material's
    // version then. EndChange adds what they paint after and hands the renderer the whole box.
    struct SlotChange {
        int a = -1, b = -1;
        uint32_t before = 0;
        BoardBox box;
    };
    SlotChange BeginChange(int a, int b = -1);
    void EndChange(SlotChange& change);
    // Keeps slot i's footprint (at board height y) in the material, where the renderer picks
    // the slots a draw visits from it.
    void WriteBounds(int i, const BoardBox& box, float y);

    std::unique_ptr<engine::Material> instance;
    std::vector<engine::Vector4> _positionsCopy;  // MoveShape's working copy, kept between calls
    std::vector<engine::Vector4> _latentCopy;     // WriteLatent's, likewise
    std::vector<engine::Vector4> _boundsMin, _boundsMax;  // every slot's footprint
    bool _assistShown = false;  // the colour-assist state the material holds
};

}  // namespace Tintwell::Core
