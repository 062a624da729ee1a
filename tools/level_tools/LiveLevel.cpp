/*
 * Loads a level into the running engine and answers questions about its board: where shapes and
 * birds are, which paints they use and which birds a shape would reach at a given point. Open has
 * to succeed before the board is queried, because the queries go through the controller, board and
 * birds it finds. Sets of birds are bit masks in which bit b stands for birds[b], and paints go by
 * the numbers Open gives them. Engine state is static and reset by both Open and the destructor,
 * so two live levels cannot be used side by side.
 */
#include "tools/level_tools/LiveLevel.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Statics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "game/GameTypes.h"
#include "game/board/Geometry.h"
#include "game/targets/CustomColorPicker.h"

namespace tools {

namespace {
// The error handler is a free function with no object to write to, so the message reaches Open
// through this variable.
std::string g_loadError;
void KeepLoadError(const std::string& message) {
    g_loadError = message;
}
}  // namespace

using Tintwell::Core::Geometry;

bool LiveLevel::Open(const std::string& contentRoot, const std::string& scenePath, int width,
                     int height, std::string* error) {
    // Clears what an earlier level left in the engine's statics before anything new is registered
    // or loaded.
    engine::Statics::ResetAll();
    engine::Prefs::UseMemory();  // solved flags of an earlier load must not hide birds
    Tintwell::RegisterContentTypes();
    engine::AssetDatabase::SetRoot(contentRoot);
    if (!engine::Layers::Load(contentRoot + "/layers.json", error)) return false;
    engine::Screen::SetSize(width, height);
    // The build list holds just this scene, which is why it is loaded as index 0 below.
    engine::SceneManager::SetBuildList({scenePath});
    engine::SceneManager::SetErrorHandler(&KeepLoadError);
    // Emptied right before the load, so a message found afterwards belongs to this scene. If none
    // arrives, Open supplies its own text.
    g_loadError.clear();
    if (!engine::SceneManager::LoadScene(0)) {
        if (error) *error = g_loadError.empty() ? scenePath + ": does not load" : g_loadError;
        return false;
    }
    // A frame runs before anything is looked up, so the state recorded below is the board after
    // that step, not the bare scene file.
    Frame();
    controller = engine::FindFirst<Tintwell::Core::GameController>();
    board = engine::FindFirst<Tintwell::Core::ShaderController>();
    if (!controller || !board) {
        if (error) *error = scenePath + ": no GameController with a ShaderController";
        return false;
    }
    birds = controller->BirdsInSceneAs<Tintwell::Core::Bird>();
    // An unsigned mask has 32 bits here, so the last usable shift is 1u << 31; a bird at index 32
    // would have no bit.
    if (birds.size() > 32) {
        if (error) *error = scenePath + ": more than 32 birds";
        return false;
    }
    // Cleared so that opening again does not append to the last level's positions and paints.
    _placed.clear();
    _colours.clear();
    // Numbers a paint the first time it is seen. Shapes painted Red, Blue, Red and a recipe of
    // Blue and White give Red 0, Blue 1 and White 2.
    auto Number = [this](const Tintwell::Core::ColorData* c) {
        if (std::find(_colours.begin(), _colours.end(), c) == _colours.end()) _colours.push_back(c);
    };
    for (int i = 0; i < ShapeCount(); ++i) {
        _placed.push_back(StartOf(i));
        Number(controller->Shapes()[static_cast<size_t>(i)].ColorData());
    }
    // Recipes come after the shapes, so a paint that is wanted but that no shape has still gets a
    // number.
    for (auto* b : birds)
        if (const auto* picker = b->gameObject()->GetComponent<Tintwell::Core::CustomColorPicker>())
            for (const auto* c : picker->Colors()) Number(c);
    return true;
}

LiveLevel::~LiveLevel() {
    engine::Statics::ResetAll();
}

void LiveLevel::Frame() {
    // The step is fixed at a sixtieth of a second, whatever time really passed.
    engine::Engine::RunFrame(1.0f / 60.0f);
}

int LiveLevel::ShapeCount() const {
    // Shapes past the shader's array size are left out, so loops over this count never ask the
    // board for a slot beyond it.
    return static_cast<int>(
        std::min<size_t>(controller->Shapes().size(), Tintwell::Core::ShaderController::ArraySize));
}

// Board points are flat: the world's x and z become x and y of the Vector2. This reads the
// controller's own data, which Place does not write directly; the last placed spot is kept in
// _placed.
engine::Vector2 LiveLevel::StartOf(int shape) const {
    const engine::Vector4 p = controller->Shapes()[static_cast<size_t>(shape)].Position();
    return {p.x, p.z};
}

engine::Vector2 LiveLevel::SizeOf(int shape) const {
    return controller->Shapes()[static_cast<size_t>(shape)].Size();
}

// Open numbers every paint of the level; one it has not seen (a shape re-rolled since) gets a
// number of its own past them, and shares no paint with any shape or recipe.
int LiveLevel::ColourNumber(const Tintwell::Core::ColorData* c) const {
    return static_cast<int>(std::find(_colours.begin(), _colours.end(), c) - _colours.begin());
}

int LiveLevel::ColourOf(int shape) const {
    return ColourNumber(controller->Shapes()[static_cast<size_t>(shape)].ColorData());
}

engine::Vector2 LiveLevel::BirdAt(int bird) const {
    const engine::Vector3 p =
        birds[static_cast<size_t>(bird)]->gameObject()->transform()->position();
    return {p.x, p.z};
}

float LiveLevel::BirdRadius(int bird) const {
    return birds[static_cast<size_t>(bird)]->radius;
}

std::vector<int> LiveLevel::RecipeOf(int bird) const {
    // A bird without a picker gives an empty recipe.
    std::vector<int> out;
    if (const auto* picker = birds[static_cast<size_t>(bird)]
                                 ->gameObject()
                                 ->GetComponent<Tintwell::Core::CustomColorPicker>())
        for (const auto* c : picker->Colors()) out.push_back(ColourNumber(c));
    return out;
}

std::string LiveLevel::BirdName(int bird) const {
    return birds[static_cast<size_t>(bird)]->gameObject()->name();
}

std::string LiveLevel::ColourName(int colour) const {
    // A negative number turns into a huge index, so it fails the bounds test like any number past
    // the list. A null paint gets the same fallback text.
    const auto k = static_cast<size_t>(colour);
    return k < _colours.size() && _colours[k] ? _colours[k]->assetPath() : "an unknown colour";
}

// Records the spot and moves the shape on the board together. Holds answers from the record, so
// moving the shape by another route would leave it answering for the old place. The flat y goes
// back into the world's z.
void LiveLevel::Place(int shape, engine::Vector2 p) {
    _placed[static_cast<size_t>(shape)] = p;
    board->MoveShape(shape, {p.x, controller->gameplayDepth, p.y, 0});
}

unsigned LiveLevel::MetBirds(unsigned among) const {
    unsigned met = 0;
    // Only birds in `among` are asked for their match: a mask of 5, binary 101, asks birds 0 and
    // 2. The shift binds before the `&`, so the test reads bit b.
    for (size_t b = 0; b < birds.size(); ++b)
        if ((among >> b & 1u) && birds[b]->GetColorMatchResult()) met |= 1u << b;
    return met;
}

// Takes the type and size from the shape but the centre from `p`, so a spot can be tried without
// moving anything.
bool LiveLevel::Inside(int shape, engine::Vector2 p,
                       std::span<const engine::Vector2> points) const {
    const auto& s = controller->Shapes()[static_cast<size_t>(shape)];
    return Geometry::CalculateDistanceCheck(points, static_cast<float>(s.shapeType), p, s.Size());
}

unsigned LiveLevel::Covers(int shape, engine::Vector2 p) const {
    unsigned out = 0;
    for (size_t b = 0; b < birds.size(); ++b)
        if (Inside(shape, p, birds[b]->ControlPoints())) out |= 1u << b;
    return out;
}

unsigned LiveLevel::Touches(int shape, engine::Vector2 p) const {
    unsigned out = 0;
    for (size_t b = 0; b < birds.size(); ++b)
        for (const engine::Vector2& q : birds[b]->ControlPoints())
            if (Inside(shape, p, std::span<const engine::Vector2>(&q, 1))) {
                // One point inside is enough to count the bird, so the rest are not tested.
                out |= 1u << b;
                break;
            }
    return out;
}

bool LiveLevel::Holds(int shape, engine::Vector2 p) const {
    // Uses the recorded place of the shape, unlike Covers and Touches, which take the place as an
    // argument.
    return Inside(shape, PlacedAt(shape), std::span<const engine::Vector2>(&p, 1));
}

unsigned LiveLevel::Wants(int shape) const {
    const auto* colour = controller->Shapes()[static_cast<size_t>(shape)].ColorData();
    unsigned out = 0;
    for (size_t b = 0; b < birds.size(); ++b) {
        const auto* picker =
            birds[b]->gameObject()->GetComponent<Tintwell::Core::CustomColorPicker>();
        if (!picker) continue;
        const auto& recipe = picker->Colors();
        // Paints are compared by pointer, so shape and recipe must refer to the same ColorData
        // object; two objects with equal contents would not match.
        if (std::find(recipe.begin(), recipe.end(), colour) != recipe.end()) out |= 1u << b;
    }
    return out;
}

}  // namespace tools
