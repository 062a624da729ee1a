// A material: a shader plus the values of its properties, kept on the CPU and keyed by
// Shader::PropertyToID numbers. Game code sets and reads values back (the board's slot arrays are
// read back every drop), so every getter works the same with the GL and the null backend; a
// property never set reads the shader's declared default. Array getters return copies.
// Asset file: {"type": "Material", "shader": "shaders/sdf_circle.glsl", "renderQueue": 3000,
//              "properties": {"_Color": "#E04030", "_Softness": 0.5, "_MainTex": "textures/a.png"}}
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Shader;
class Texture;

class Material : public Asset {
public:
    Material() = default;
    explicit Material(Shader* shader) : _shader(shader) {}
    // A copy has the same shader and values and is independent from then on (an instance).
    Material(const Material& other);
    Material& operator=(const Material& other);

    Shader* shader() const { return _shader; }
    void SetShader(Shader* shader);
    // -1 = the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    void SetFloat(int id, float value);
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    void SetColor(int id, Color value) { SetVector(id, {value.r, value.g, value.b, value.a}); }
    void SetVector(int id, Vector4 value);
    void SetTexture(int id, Texture* texture);
    void SetFloatArray(int id, const std::vector<float>& values);
    void SetVectorArray(int id, const std::vector<Vector4>& values);
    void SetColorArray(int id, const std::vector<Color>& values);

    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    // The texture set, else the shader's default (the built-in white or black texture).
    Texture* GetTexture(int id) const;
    std::vector<float> GetFloatArray(int id) const;
    std::vector<Vector4> GetVectorArray(int id) const;
    std::vector<Color> GetColorArray(int id) const;

    // The shader declares the property, or a value was set on this material.
    bool HasProperty(int id) const;

    // Name-keyed conveniences (look the id up each call; cache ids in hot code).
    void SetFloat(std::string_view name, float v);
    void SetColor(std::string_view name, Color v);
    void SetVector(std::string_view name, Vector4 v);
    void SetTexture(std::string_view name, Texture* t);
    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;

    // Changes with every set (and differs between materials), so the backend uploads a
    // material's values only when they changed.
    uint32_t version() const { return _version; }

    // A hint for a renderer that keeps the picture a material drew: every change made since
    // `fromVersion` (a version this material had) touches only pixels inside the world-space box
    // min..max. The caller vouches for it, so it hints only changes it made itself and knows
    // the extent of. A change with no hint after it makes the whole picture stale.
    void HintChangedRegion(uint32_t fromVersion, Vector3 min, Vector3 max);
    // The box holding every change since `sinceVersion`, when the hints cover them all without a
    // gap; false otherwise (draw everything again).
    bool ChangedRegionSince(uint32_t sinceVersion, Vector3* min, Vector3* max) const;

    // What the backend reads when it uploads a property: the stored floats (1 per scalar, 4 per
    // vector) and their count, or the shader's defaults when the property was never set.
    struct Value {
        int id = 0;
        bool isArray = false;
        bool isVector = false;  // 4 floats per element
        std::vector<float> data;
        Texture* texture = nullptr;
    };
    const Value* FindValue(int id) const;
    const std::vector<Value>& values() const { return _values; }

    template <class F>
    void Fields(F& f) {
        f("shader", _shader, Required);
        f("renderQueue", _renderQueue);
        f("properties", _authored);
    }
    // Applies the authored "properties" by the shader's declared types; throws LoadError
    // naming the file and property.
    void OnLoaded();

private:
    Value& Slot(int id, bool isArray, bool isVector);
    static uint32_t NextVersion();
    void Changed() { _version = NextVersion(); }

    Shader* _shader = nullptr;
    int _renderQueue = -1;
    std::vector<Value> _values;
    nlohmann::json _authored = nlohmann::json::object();
    uint32_t _version = NextVersion();
    // The last few hints, newest at _hintNext - 1: a renderer that keeps every frame needs one.
    struct RegionHint {
        uint32_t from = 0, to = 0;
        Vector3 min, max;
    };
    static constexpr int HintsKept = 4;
    RegionHint _hints[HintsKept];
    int _hintNext = 0;
};

}  // namespace engine
