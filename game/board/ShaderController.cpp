#include "game/board/ShaderController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/board/Background.h"
#include "game/board/Geometry.h"
#include "game/settings/ColorAssist.h"
#include "pigment/Pigment.h"

namespace Tintwell::Core {

namespace {

struct Ids {
    int positions = engine::Shader::PropertyToID("_ShapePosition");
    int sizes = engine::Shader::PropertyToID("_ShapeSizes");
    int colors = engine::Shader::PropertyToID("_ShapeColors");
    int baseColor = engine::Shader::PropertyToID("_BaseColor");
    int tincta = engine::Shader::PropertyToID("_TinctaLUT");
    int additive = engine::Shader::PropertyToID("_AdditiveBrightness");
    int types = engine::Shader::PropertyToID("_ShapeTypes");
    int held = engine::Shader::PropertyToID("_HeldSlot");
    int pigment = engine::Shader::PropertyToID("_ShapePigment");
    int residual = engine::Shader::PropertyToID("_ShapeResidual");
    int boundsMin = engine::Shader::PropertyToID("_ShapeBoundsMin");
    int boundsMax = engine::Shader::PropertyToID("_ShapeBoundsMax");
    int symbols = engine::Shader::PropertyToID("_ShapeSymbols");
    int assist = engine::Shader::PropertyToID("_ColorAssist");
};

// Property ids never change within a run, so they are computed once and shared.
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

bool ValidSlot(int i) {
    return i >= 0 && i < ShaderController::ArraySize;
}

// The slot a float property names (the held slot is stored as one), or -1 for none; the range
// test comes first, so no float outside int range is ever converted.
int SlotNamed(float v) {
    if (!(v >= 0 && v < static_cast<float>(ShaderController::ArraySize)) || v != std::floor(v))
        return -1;
    return static_cast<int>(v);
}

// Replaces entry i of a slot array read back from the material. A material whose array is not
// 13 long (a foreign shader) is padded so the write can never land outside it.
template <class T>
void Replace(std::vector<T>& values, int i, const T& value) {
    if (values.size() < static_cast<size_t>(ShaderController::ArraySize))
        values.resize(static_cast<size_t>(ShaderController::ArraySize));
    values[static_cast<size_t>(i)] = value;
}

// The material's copy of a vector array, written into `out` so a drag, which moves one slot
// every frame, reuses the same storage instead of allocating a fresh copy each time.
void CopyVectorArray(const engine::Material& m, int id, std::vector<engine::Vector4>& out) {
    const engine::Material::Value* v = m.FindValue(id);
    if (!v || !v->isArray || !v->isVector) {
        out = m.GetVectorArray(id);
        return;
    }
    out.resize(v->data.size() / 4);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = {v->data[k * 4], v->data[k * 4 + 1], v->data[k * 4 + 2], v->data[k * 4 + 3]};
}

}  // namespace

int ShaderController::CirclePositionsID() {
    return PropertyIds().positions;
}
int ShaderController::ShapeSizesID() {
    return PropertyIds().sizes;
}
int ShaderController::ShapeColorsID() {
    return PropertyIds().colors;
}
int ShaderController::BaseColorID() {
    return PropertyIds().baseColor;
}
int ShaderController::TinctaTextureID() {
    return PropertyIds().tincta;
}
int ShaderController::AdditiveBrightnessID() {
    return PropertyIds().additive;
}
int ShaderController::ShapeTypeArrayID() {
    return PropertyIds().types;
}
int ShaderController::HeldSlotID() {
    return PropertyIds().held;
}
int ShaderController::ShapeSymbolsID() {
    return PropertyIds().symbols;
}
int ShaderController::ColorAssistID() {
    return PropertyIds().assist;
}

void ShaderController::WriteLatent(int i, engine::Color c) {
    // The board mixes these per pixel; converting here, once per colour change, spares every
    // pixel the lookup-table walk.
    const pigment::Latent l = pigment::RgbToLatent(c.r, c.g, c.b);
    engine::Material* m = Material();
    CopyVectorArray(*m, PropertyIds().pigment, _latentCopy);
    Replace(_latentCopy, i, engine::Vector4{l[0], l[1], l[2], l[3]});
    m->SetVectorArray(PropertyIds().pigment, _latentCopy);
    CopyVectorArray(*m, PropertyIds().residual, _latentCopy);
    Replace(_latentCopy, i, engine::Vector4{l[5], l[6], l[7], l[4]});
    m->SetVectorArray(PropertyIds().residual, _latentCopy);
}

void ShaderController::Awake() {
    if (Background* background = engine::FindFirst<Background>())
        targetRenderer = background->gameObject()->GetComponentInChildren<engine::MeshRenderer>();
    if (!targetRenderer)
        engine::Log::Error(
            "tintwell: ShaderController on '%s': no Background object with a MeshRenderer "
            "in the scene; the board is not drawn",
            gameObject()->name().c_str());
}

void ShaderController::ShowAssist(bool on) {
    if (!assistShader && shader) {
        // The marks' shader beside the board's own, found once.
        const std::string& path = shader->assetPath();
        const size_t dot = path.rfind(".glsl");
        const std::string sibling =
            dot == std::string::npos ? std::string() : path.substr(0, dot) + "_assist.glsl";
        std::error_code ec;
        if (!sibling.empty() &&
            std::filesystem::exists(engine::AssetDatabase::FullPath(sibling), ec)) {
            try {
                assistShader = engine::Shader::Find(sibling);
            } catch (const engine::LoadError& e) {
                engine::Log::Error("tintwell: %s; colour assist shows no marks on the board",
                                   e.what());
            }
        }
        if (!assistShader) assistShader = shader;
    }
    _assistShown = on;
    engine::Material* m = Material();
    m->SetFloat(ColorAssistID(), on ? 1.0f : 0.0f);
    engine::Shader* wanted = on ? assistShader : shader;
    if (wanted && m->shader() != wanted) m->SetShader(wanted);
}

void ShaderController::OnEnable() {
    InitializeShader();
}

engine::Material* ShaderController::Material() {
    if (!instance) instance = std::make_unique<engine::Material>(shader);
    return instance.get();
}

void ShaderController::InitializeShader() {
    engine::Material* m = Material();
    if (targetRenderer) targetRenderer->SetMaterial(m);
    m->SetColor(BaseColorID(), baseColor);
    m->SetVectorArray(CirclePositionsID(), std::vector<engine::Vector4>(ArraySize));
    m->SetVectorArray(ShapeSizesID(), std::vector<engine::Vector4>(ArraySize));
    m->SetFloatArray(ShapeTypeArrayID(), std::vector<float>(ArraySize, 0.0f));
    m->SetColorArray(ShapeColorsID(), std::vector<engine::Color>(ArraySize));
    m->SetVectorArray(PropertyIds().pigment, std::vector<engine::Vector4>(ArraySize));
    m->SetVectorArray(PropertyIds().residual, std::vector<engine::Vector4>(ArraySize));
    // Every slot empty: a box with min above max, which the renderer never visits.
    _boundsMin.assign(ArraySize, {1, 1, 1, 0});
    _boundsMax.assign(ArraySize, {0, 0, 0, 0});
    m->SetVectorArray(PropertyIds().boundsMin, _boundsMin);
    m->SetVectorArray(PropertyIds().boundsMax, _boundsMax);
    m->SetTexture(TinctaTextureID(), tinctaTex);
    m->SetFloat(HeldSlotID(), -1.0f);
    m->SetFloatArray(ShapeSymbolsID(), std::vector<float>(ArraySize, 0.0f));
    ShowAssist(Tintwell::UI::ColorAssist::Enabled());
}

void ShaderController::Update() {
    // Written only on a change, so a still board stays still.
    if (Tintwell::UI::ColorAssist::Enabled() == _assistShown) return;
    ShowAssist(!_assistShown);
}

std::vector<engine::Vector4> ShaderController::GetPositions() {
    return Material()->GetVectorArray(CirclePositionsID());
}
std::vector<engine::Vector4> ShaderController::GetSizes() {
    return Material()->GetVectorArray(ShapeSizesID());
}
std::vector<float> ShaderController::GetShapeTypes() {
    return Material()->GetFloatArray(ShapeTypeArrayID());
}
std::vector<engine::Color> ShaderController::GetColors() {
    return Material()->GetColorArray(ShapeColorsID());
}
engine::Color ShaderController::GetAdditiveBrightness() {
    return Material()->GetColor(AdditiveBrightnessID());
}

void ShaderController::MoveShape(int i, engine::Vector4 newPosition) {
    if (!ValidSlot(i)) return;
    SlotChange change = BeginChange(i);
    WritePosition(i, newPosition);
    EndChange(change);
}

void ShaderController::WritePosition(int i, engine::Vector4 newPosition) {
    engine::Material* m = Material();
    CopyVectorArray(*m, CirclePositionsID(), _positionsCopy);
    Replace(_positionsCopy, i, newPosition);
    m->SetVectorArray(CirclePositionsID(), _positionsCopy);
}

void ShaderController::BoardBox::Add(const BoardBox& b) {
    everywhere = everywhere || b.everywhere;
    if (b.empty) return;
    if (empty) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    z0 = std::min(z0, b.z0);
    x1 = std::max(x1, b.x1);
    z1 = std::max(z1, b.z1);
}

ShaderController::BoardBox ShaderController::Footprint(int i) {
    BoardBox box;
    if (!ValidSlot(i)) return box;
    const engine::Material* m = Material();
    const engine::Material::Value* positions = m->FindValue(CirclePositionsID());
    const engine::Material::Value* sizes = m->FindValue(ShapeSizesID());
    const engine::Material::Value* types = m->FindValue(ShapeTypeArrayID());
    const size_t k = static_cast<size_t>(i);
    if (!positions || !sizes || !types || positions->data.size() < (k + 1) * 4 ||
        sizes->data.size() < (k + 1) * 4 || types->data.size() <= k)
        return box;
    const float cx = positions->data[k * 4], cz = positions->data[k * 4 + 2];
    const float sx = sizes->data[k * 4], sy = sizes->data[k * 4 + 1];
    // What the shader draws from a NaN or an infinity is anyone's guess: no box bounds it.
    if (!std::isfinite(cx) || !std::isfinite(cz) || !std::isfinite(sx) || !std::isfinite(sy)) {
        box.everywhere = true;
        return box;
    }
    // The same empty-slot rules as the shader: a size it would not draw paints nothing.
    const std::optional<ShapeType> kind = ShapeTypeOfSlot(types->data[k]);
    if (!kind) return box;
    switch (*kind) {
        case ShapeType::Circle:
            if (!(sx > 0)) return box;
            box = {cx - sx, cz - sx, cx + sx, cz + sx, false};
            break;
        case ShapeType::Rectangle:
            if (!(sx > 0 && sy > 0)) return box;
            box = {cx - sx, cz - sy, cx + sx, cz + sy, false};
            break;
        case ShapeType::Triangle: {
            if (sx == 0) return box;
            const auto t = Geometry::CalculateTriangleCorners({cx, cz}, {sx, sy});
            // Apex up: the base corners give x and the bottom, the apex the top.
            box = {t[1].x, t[1].y, t[2].x, t[0].y, false};
            break;
        }
    }
    const engine::Material::Value* held = m->FindValue(HeldSlotID());
    if (held && !held->data.empty() && held->data[0] == static_cast<float>(i)) {
        // The shader's shadow: the shape moved by (0.08, -0.13) and faded out 0.16 beyond it.
        constexpr float offsetX = 0.08f, offsetZ = -0.13f, fade = 0.16f;
        box.Add({box.x0 + offsetX - fade, box.z0 + offsetZ - fade, box.x1 + offsetX + fade,
                 box.z1 + offsetZ + fade, false});
    }
    return box;
}

ShaderController::SlotChange ShaderController::BeginChange(int a, int b) {
    SlotChange change{a, b, Material()->version(), {}};
    change.box.Add(Footprint(a));
    change.box.Add(Footprint(b));
    return change;
}

void ShaderController::EndChange(SlotChange& change) {
    const float y = targetRenderer ? targetRenderer->transform()->position().y : 0.0f;
    for (int i : {change.a, change.b}) {
        const BoardBox now = Footprint(i);
        change.box.Add(now);
        WriteBounds(i, now, y);
    }
    // Slots that paint nothing before and after leave no box, and slots with a value no box
    // bounds leave none either: with no hint the renderer redraws the whole board, which is
    // always right.
    if (change.box.empty || change.box.everywhere) return;
    Material()->HintChangedRegion(change.before, {change.box.x0, y, change.box.z0},
                                  {change.box.x1, y, change.box.z1});
}

void ShaderController::WriteBounds(int i, const BoardBox& box, float y) {
    if (!ValidSlot(i) || _boundsMin.size() != static_cast<size_t>(ArraySize)) return;
    // No finite box holds what a NaN or an infinity paints: a box the renderer cannot place
    // on screen, so it visits the slot everywhere.
    constexpr float far = 1e30f;
    engine::Vector4 lo{1, 1, 1, 0}, hi{0, 0, 0, 0};
    if (box.everywhere)
        lo = {-far, -far, -far, 0}, hi = {far, far, far, 0};
    else if (!box.empty)
        lo = {box.x0, y, box.z0, 0}, hi = {box.x1, y, box.z1, 0};
    const size_t k = static_cast<size_t>(i);
    _boundsMin[k] = lo;
    _boundsMax[k] = hi;
    engine::Material* m = Material();
    m->SetVectorArray(PropertyIds().boundsMin, _boundsMin);
    m->SetVectorArray(PropertyIds().boundsMax, _boundsMax);
}

void ShaderController::AdjustSize(int i, engine::Vector4 newSize) {
    if (!ValidSlot(i)) return;
    std::vector<engine::Vector4> values = GetSizes();
    Replace(values, i, newSize);
    Material()->SetVectorArray(ShapeSizesID(), values);
}

void ShaderController::AdjustColor(int i, engine::Color newColor) {
    if (!ValidSlot(i)) return;
    std::vector<engine::Color> values = GetColors();
    Replace(values, i, newColor);
    Material()->SetColorArray(ShapeColorsID(), values);
    WriteLatent(i, newColor);
}

void ShaderController::AdjustShapeType(int i, int shapeType) {
    if (!ValidSlot(i)) return;
    std::vector<float> values = GetShapeTypes();
    Replace(values, i, static_cast<float>(shapeType));
    Material()->SetFloatArray(ShapeTypeArrayID(), values);
}

void ShaderController::AdjustSymbol(int i, float symbol) {
    if (!ValidSlot(i)) return;
    std::vector<float> values = Material()->GetFloatArray(ShapeSymbolsID());
    Replace(values, i, symbol);
    Material()->SetFloatArray(ShapeSymbolsID(), values);
}

void ShaderController::UpdateShader(int i, const VennShapeData& record) {
    if (!ValidSlot(i)) return;
    // Every property of one slot changes together: one box for all of them.
    SlotChange change = BeginChange(i);
    WritePosition(i, record.Position());
    AdjustSize(i, {record.Size().x, record.Size().y, 0, 0});
    // A record always has a colour (the loader requires one); one made in code may not.
    const engine::Color c = record.ColorData() ? record.ColorData()->Color() : engine::Color{};
    AdjustColor(i, c);
    AdjustShapeType(i, static_cast<int>(record.shapeType));
    AdjustSymbol(i, record.ColorData() ? static_cast<float>(record.ColorData()->symbol) : 0.0f);
    EndChange(change);
}

void ShaderController::SetHeldShape(int slot) {
    engine::Material* m = Material();
    const float held = static_cast<float>(slot);
    // Lock and unlock clear the held slot every time: a board with none held stays still.
    if (m->GetFloat(HeldSlotID()) == held) return;
    // The shadow leaves the old slot and falls from the new one.
    SlotChange change = BeginChange(SlotNamed(m->GetFloat(HeldSlotID())), slot);
    m->SetFloat(HeldSlotID(), held);
    EndChange(change);
}

}  // namespace Tintwell::Core
