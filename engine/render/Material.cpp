/*
 * Stores a shader's property values as floats and texture pointers in a small list searched by id.
 * Setters go through Slot, which finds or adds the entry and moves the material to a new version;
 * getters read the entry and fall back to the default the shader declares. OnLoaded feeds the
 * values authored in an asset file through the same setters after checking them against the
 * shader's declarations. Beside the values, a short ring of region hints links versions together,
 * so a renderer can learn which box changed between two of them.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Versions are drawn from one counter, so no two materials ever share a (version) value: a
// backend that remembers "material X at version V is uploaded" cannot mistake a new material
// made at a recycled address for the old one.
uint32_t g_lastVersion = 0;
}  // namespace

// Increments first, so the first version handed out is 1 and 0 can stand for a hint slot not yet
// filled.
uint32_t Material::NextVersion() {
    return ++g_lastVersion;
}

// A copy is an asset made in code: it keeps the properties, not the path of the file it came from.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
Material::Material(const Material& other)
    : Asset(),
      _shader(other._shader),
      _renderQueue(other._renderQueue),
      _values(other._values),
      _authored(other._authored) {}

// Copies the same members as the copy constructor and leaves the Asset part of this object alone.
// The new version has no hint leading to it, so ChangedRegionSince cannot bridge an assignment
// with older hints.
Material& Material::operator=(const Material& other) {
    // Assigning to itself keeps the version, so nothing is taken for changed.
    if (this == &other) return *this;
    _shader = other._shader;
    _renderQueue = other._renderQueue;
    _values = other._values;
    _authored = other._authored;
    Changed();
    return *this;
}

// Call it after the changes, with the version read before them: the hint spans from there to the
// present version. A set made later moves the version past the hint's end and breaks the chain
// until another hint joins on.
void Material::HintChangedRegion(uint32_t fromVersion, Vector3 min, Vector3 max) {
    if (fromVersion == _version) return;  // nothing changed
    // The ring overwrites its oldest entry once HintsKept hints are stored.
    _hints[_hintNext] = {fromVersion, _version, min, max};
    _hintNext = (_hintNext + 1) % HintsKept;
}

// With hints 5 to 7 and 7 to 9 at version 9, asking since 5 joins both boxes, while asking since 6
// steps from 7 to 5, misses 6 and fails. Asking since the present version also returns false, as
// there is no box to give, so compare versions first. The outputs may have been written even when
// the result is false.
bool Material::ChangedRegionSince(uint32_t sinceVersion, Vector3* min, Vector3* max) const {
    // Walk back from the present through hints that join end to start until `sinceVersion`.
    uint32_t at = _version;
    bool any = false;
    for (int step = 0; step < HintsKept && at != sinceVersion; ++step) {
        // HintsKept is added before the modulo to keep the index from going negative: with
        // _hintNext 0 the newest hint is at (0 - 1 - 0 + 4) % 4 = 3.
        const RegionHint& h = _hints[(_hintNext - 1 - step + HintsKept) % HintsKept];
        // A hint that does not end where the walk stands means some change went unhinted, or its
        // hint was overwritten.
        if (h.to != at || h.from == 0) return false;
        if (!any) {
            *min = h.min;
            *max = h.max;
            any = true;
        } else {
            *min = {std::min(min->x, h.min.x), std::min(min->y, h.min.y),
                    std::min(min->z, h.min.z)};
            *max = {std::max(max->x, h.max.x), std::max(max->y, h.max.y),
                    std::max(max->z, h.max.z)};
        }
        at = h.from;
    }
    // The loop also ends when the ring is used up, so reaching `sinceVersion` has to be checked
    // again.
    return at == sinceVersion && any;
}

// Stored values stay, keyed by id, and apply to the new shader where it declares the same ids;
// properties never set now read the new shader's defaults.
void Material::SetShader(Shader* shader) {
    _shader = shader;
    Changed();
}

// Any negative queue defers to the shader, and without a shader the geometry queue is used.
int Material::renderQueue() const {
    if (_renderQueue >= 0) return _renderQueue;
    return _shader ? _shader->renderQueue() : Shader::QueueGeometry;
}

// The pointer goes into _values, so setting a property that has no entry yet may invalidate it.
const Material::Value* Material::FindValue(int id) const {
    for (const auto& v : _values)
        if (v.id == id) return &v;
    return nullptr;
}

// Every setter passes through here, which is what guarantees a new version per set, even when the
// value is equal to the old one. A reused entry loses its texture but keeps its old floats, so the
// caller must overwrite or clear `data`. Use the reference before the next Slot call, which may
// grow the vector and move the entries.
Material::Value& Material::Slot(int id, bool isArray, bool isVector) {
    Changed();
    for (auto& v : _values)
        if (v.id == id) {
            v.isArray = isArray;
            v.isVector = isVector;
            v.texture = nullptr;
            return v;
        }
    _values.push_back({});
    Value& v = _values.back();
    v.id = id;
    v.isArray = isArray;
    v.isVector = isVector;
    return v;
}

void Material::SetFloat(int id, float value) {
    Slot(id, false, false).data.assign(1, value);
}

void Material::SetVector(int id, Vector4 value) {
    Value& v = Slot(id, false, true);
    v.data.resize(4);
    v.data[0] = value.x;
    v.data[1] = value.y;
    v.data[2] = value.z;
    v.data[3] = value.w;
}

// A null texture still leaves an entry, so HasProperty is true while GetTexture answers with the
// shader's default.
void Material::SetTexture(int id, Texture* texture) {
    Value& v = Slot(id, false, false);
    v.data.clear();
    v.texture = texture;
}

// An empty list is a value too: GetFloatArray then returns an empty list and not the declared
// defaults.
void Material::SetFloatArray(int id, const std::vector<float>& values) {
    Slot(id, true, false).data.assign(values.begin(), values.end());
}

// Elements lie flat, four floats each, so element 2 starts at index 8.
void Material::SetVectorArray(int id, const std::vector<Vector4>& values) {
    Value& v = Slot(id, true, true);
    v.data.resize(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        v.data[i * 4 + 0] = values[i].x;
        v.data[i * 4 + 1] = values[i].y;
        v.data[i * 4 + 2] = values[i].z;
        v.data[i * 4 + 3] = values[i].w;
    }
}

void Material::SetColorArray(int id, const std::vector<Color>& values) {
    Value& v = Slot(id, true, true);
    v.data.resize(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        v.data[i * 4 + 0] = values[i].r;
        v.data[i * 4 + 1] = values[i].g;
        v.data[i * 4 + 2] = values[i].b;
        v.data[i * 4 + 3] = values[i].a;
    }
}

namespace {
const ShaderProperty* Declared(const Shader* s, int id) {
    return s ? s->FindProperty(id) : nullptr;
}
// An undeclared property reads as all zeros.
Vector4 DefaultVector(const ShaderProperty* p) {
    if (!p) return {};
    return {p->defaultValue[0], p->defaultValue[1], p->defaultValue[2], p->defaultValue[3]};
}
}  // namespace

// On an array or vector this reads the first float. An entry without floats, such as a texture or
// an empty array, falls through to the default.
float Material::GetFloat(int id) const {
    if (const Value* v = FindValue(id); v && !v->data.empty()) return v->data[0];
    const ShaderProperty* p = Declared(_shader, id);
    return p ? p->defaultValue[0] : 0.0f;
}

int Material::GetInt(int id) const {
    // Ints are stored as floats, so whole numbers beyond 16777216 may come back rounded.
    const float f = GetFloat(id);
    // Out-of-range floats have no int value; clamp instead of invoking undefined behaviour.
    if (!(f > -2147483648.0f)) return f != f ? 0 : INT32_MIN;
    // The literal rounds to 2147483648 as a float, so this catches the first value that no longer
    // fits an int; the float just below it, 2147483520, still converts.
    if (f >= 2147483647.0f) return INT32_MAX;
    return static_cast<int>(f);
}

// A scalar fills x and leaves the rest 0, and a vector array gives its first element. GetColor
// builds on this, so a scalar read as a colour has alpha 0.
Vector4 Material::GetVector(int id) const {
    if (const Value* v = FindValue(id); v && !v->data.empty()) {
        if (v->isVector && v->data.size() >= 4)
            return {v->data[0], v->data[1], v->data[2], v->data[3]};
        return {v->data[0], 0, 0, 0};
    }
    return DefaultVector(Declared(_shader, id));
}

Color Material::GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

Texture* Material::GetTexture(int id) const {
    if (const Value* v = FindValue(id); v && v->texture) return v->texture;
    const ShaderProperty* p = Declared(_shader, id);
    if (!p || p->type != ShaderPropertyType::Texture) return nullptr;
    // The default must have the dimension the shader samples, so volume properties get the 3D
    // version of the built-in texture.
    const TextureDimension shape = p->volume ? TextureDimension::Tex3D : TextureDimension::Tex2D;
    return p->defaultBlack ? Texture::black(shape) : Texture::white(shape);
}

// A vector array gives the x of each element. A value set as a single number or vector is not an
// array and is passed over for the defaults.
std::vector<float> Material::GetFloatArray(int id) const {
    if (const Value* v = FindValue(id); v && v->isArray) {
        if (!v->isVector) return v->data;
        std::vector<float> out(v->data.size() / 4);
        for (size_t i = 0; i < out.size(); ++i) out[i] = v->data[i * 4];
        return out;
    }
    const ShaderProperty* p = Declared(_shader, id);
    if (!p || p->arraySize == 0) return {};
    // An array never set reads as its full declared length, each element the same default:
    // arraySize 3 with default 0.5 gives {0.5, 0.5, 0.5}.
    return std::vector<float>(static_cast<size_t>(p->arraySize), p->defaultValue[0]);
}

// Mirrors GetFloatArray: floats stored as a scalar array are widened to {x, 0, 0, 0}, so {1, 2}
// reads as two vectors.
std::vector<Vector4> Material::GetVectorArray(int id) const {
    if (const Value* v = FindValue(id); v && v->isArray) {
        std::vector<Vector4> out;
        if (v->isVector) {
            out.resize(v->data.size() / 4);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = {v->data[i * 4], v->data[i * 4 + 1], v->data[i * 4 + 2],
                          v->data[i * 4 + 3]};
        } else {
            out.resize(v->data.size());
            for (size_t i = 0; i < out.size(); ++i) out[i] = {v->data[i], 0, 0, 0};
        }
        return out;
    }
    const ShaderProperty* p = Declared(_shader, id);
    if (!p || p->arraySize == 0) return {};
    return std::vector<Vector4>(static_cast<size_t>(p->arraySize), DefaultVector(p));
}

std::vector<Color> Material::GetColorArray(int id) const {
    const std::vector<Vector4> v = GetVectorArray(id);
    std::vector<Color> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = {v[i].x, v[i].y, v[i].z, v[i].w};
    return out;
}

bool Material::HasProperty(int id) const {
    return Declared(_shader, id) != nullptr || FindValue(id) != nullptr;
}

// The name overloads resolve to an id and forward, so setting by name and by id reaches the same
// entry.
void Material::SetFloat(std::string_view n, float v) {
    SetFloat(Shader::PropertyToID(n), v);
}
void Material::SetColor(std::string_view n, Color v) {
    SetColor(Shader::PropertyToID(n), v);
}
void Material::SetVector(std::string_view n, Vector4 v) {
    SetVector(Shader::PropertyToID(n), v);
}
void Material::SetTexture(std::string_view n, Texture* t) {
    SetTexture(Shader::PropertyToID(n), t);
}
float Material::GetFloat(std::string_view n) const {
    return GetFloat(Shader::PropertyToID(n));
}
Color Material::GetColor(std::string_view n) const {
    return GetColor(Shader::PropertyToID(n));
}
Vector4 Material::GetVector(std::string_view n) const {
    return GetVector(Shader::PropertyToID(n));
}

namespace {
// One authored value of `p`'s element type: a number, [n numbers] or "#RRGGBB(AA)".
Vector4 ReadElement(const nlohmann::json& j, const ShaderProperty& p, const std::string& where) {
    if (p.components == 1) {
        if (!j.is_number()) throw LoadError(where + ": expected a number, got " + JsonTypeName(j));
        return {j.get<float>(), 0, 0, 0};
    }
    // A hex string is accepted for three or four components; alpha is returned either way.
    if (j.is_string()) {
        bool ok = false;
        const Color c = ParseHexColor(j.get<std::string>(), &ok);
        if (!ok || p.components < 3)
            throw LoadError(where + ": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" +
                            j.get<std::string>() + "\"");
        return {c.r, c.g, c.b, c.a};
    }
    // The count must match exactly, which also bounds the writes into `f` below. Components the
    // property lacks stay 0: [3, 4] for a two-component property gives {3, 4, 0, 0}.
    if (!j.is_array() || static_cast<int>(j.size()) != p.components)
        throw LoadError(where + ": expected a list of " + std::to_string(p.components) +
                        " numbers, got " + JsonTypeName(j));
    float f[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw LoadError(where + "[" + std::to_string(i) + "]: expected a number, got " +
                            JsonTypeName(j[i]));
        f[i] = j[i].get<float>();
    }
    return {f[0], f[1], f[2], f[3]};
}
}  // namespace

// Needs the shader in place, since each authored key is looked up in it. Properties are applied
// one at a time, so those set before a LoadError remain set.
void Material::OnLoaded() {
    const std::string who = assetPath().empty() ? "material" : assetPath();
    if (!_authored.is_object())
        throw LoadError(who + ": Material.properties: expected an object of property values");
    for (auto it = _authored.begin(); it != _authored.end(); ++it) {
        const std::string where = who + ": Material.properties." + it.key();
        const ShaderProperty* p = _shader->FindProperty(Shader::PropertyToID(it.key()));
        if (!p)
            throw LoadError(where + ": shader \"" + _shader->assetPath() +
                            "\" has no such property");
        const nlohmann::json& j = it.value();
        if (p->type == ShaderPropertyType::Texture) {
            if (!j.is_string()) throw LoadError(where + ": expected a texture path");
            try {
                SetTexture(p->id, AssetDatabase::Load<Texture>(j.get<std::string>()));
            } catch (const LoadError& e) {
                // Rethrown with the material and property in front, because the inner message
                // knows only about the texture.
                throw LoadError(where + ": cannot load texture: " + e.what());
            }
            continue;
        }
        if (p->arraySize > 0) {
            // A shorter list is allowed and stored at its own length, without padding: three
            // values for an array of eight read back as three.
            if (!j.is_array() || static_cast<int>(j.size()) > p->arraySize)
                throw LoadError(where + ": expected a list of at most " +
                                std::to_string(p->arraySize) + " values");
            if (p->components == 1) {
                std::vector<float> v;
                for (size_t i = 0; i < j.size(); ++i)
                    v.push_back(ReadElement(j[i], *p, where + "[" + std::to_string(i) + "]").x);
                SetFloatArray(p->id, v);
            } else {
                std::vector<Vector4> v;
                for (size_t i = 0; i < j.size(); ++i)
                    v.push_back(ReadElement(j[i], *p, where + "[" + std::to_string(i) + "]"));
                SetVectorArray(p->id, v);
            }
            continue;
        }
        const Vector4 v = ReadElement(j, *p, where);
        if (p->components == 1)
            SetFloat(p->id, v.x);
        else
            SetVector(p->id, v);
    }
}

}  // namespace engine
