// A shader asset: one GLSL ES 3.00 file under content/shaders/ holding both stages, with its
// includes resolved, its uniforms (material properties) and their defaults parsed on the CPU,
// and its render state. Materials are made from it; the GL backend compiles it at first use.
//
// File format:
//   #pragma queue transparent        // background | geometry | transparent | overlay | <number>
//   #pragma blend alpha              // off | alpha | premultiplied | additive | multiply
//   #pragma zwrite off               // on | off   (default: on for queues below transparent)
//   #pragma ztest off                // on | off   (default: on)
//   #pragma cache unchanged          // the picture may be reused while its inputs stay the same
//                                    // (opaque, drawn first, no tw_Time; see the GL backend)
//   #pragma cull _LoArray _HiArray   // vec4 arrays of N world boxes (min xyz, max xyz); each
//                                    // draw gets the elements that reach its pixels
//   #include "include/sdf.glsl"      // relative to this file; each file is included once
//   uniform vec4 _Color;   // default: 1 1 1 1
//   uniform float _Size;   // default: 0.5
//   uniform sampler2D _MainTex;  // default: white   (white | black)
//   uniform highp sampler3D _Table;              // a 3-D texture, default white as well
//   #ifdef VERTEX
//   ... void main() { gl_Position = tw_MatrixMVP * vec4(tw_Position, 1.0); } ...
//   #endif
//   #ifdef FRAGMENT
//   ... out vec4 fragColor; void main() { ... } ...
//   #endif
// Each stage is compiled from the whole file with VERTEX or FRAGMENT defined. The engine puts
// `#version 300 es`, highp precision and these declarations in front of the file:
//   uniform mat4 tw_ObjectToWorld, tw_MatrixVP, tw_MatrixMVP;  // object, camera, both
//   uniform vec4 tw_Time;        // seconds: (time, unscaled time, delta time, frame count)
//   uniform vec4 tw_ScreenSize;  // (width, height, 1 / width, 1 / height) in pixels
//   in vec3 tw_Position; in vec2 tw_UV; in vec4 tw_Color;   // vertex stage only
// A shader with `#pragma cull` also gets `uniform int tw_CullCount; uniform int tw_Cull[N];`:
// the indices, ascending, of the boxes whose screen extent (two pixels wider) meets the pixels
// the draw shades, so a loop over many elements visits only those that can paint there. A box
// with min above max on some axis is empty and never listed; one that does not project to a
// finite place on screen always is; with no boxes stored, every element is listed.
// Uniform arrays ("uniform vec4 _ShapePosition[13];") are array properties. A default applies
// to every element of an array. Names starting with "tw_" are the engine's.
// Constants that code owns (a slot count) reach every shader as `#define NAME value` through
// Shader::SetDefine, and may size a uniform array ("uniform vec4 _Slots[BOARD_SLOTS];").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/GpuSlot.h"

namespace engine {

enum class ShaderPropertyType { Float, Int, Vector, Texture };
enum class BlendMode { Off, Alpha, Premultiplied, Additive, Multiply };

struct ShaderProperty {
    std::string name;
    int id = 0;  // Shader::PropertyToID(name)
    ShaderPropertyType type = ShaderPropertyType::Float;
    int components = 1;  // 1 for float and int, 2..4 for vec2..vec4
    int arraySize = 0;   // 0 = not an array
    float defaultValue[4] = {0, 0, 0, 0};
    bool defaultBlack = false;  // textures: black instead of white
    bool volume = false;        // textures: a sampler3D, which takes 3-D textures
};

class Shader : public Asset {
public:
    static constexpr int QueueBackground = 1000;
    static constexpr int QueueGeometry = 2000;
    static constexpr int QueueTransparent = 3000;
    static constexpr int QueueOverlay = 4000;

    // A property name's number, the same for the whole process. Ids are never reset: the game
    // caches them in statics once, and they must stay valid across scene loads and tests.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);  // "" for an unknown id

    // A whole-number constant every shader loaded afterwards sees as `#define name value`, so a
    // size that C++ owns is written down once. Like property ids, defines last for the process.
    static void SetDefine(std::string_view name, int value);
    // The value of a define; false when none has that name.
    static bool FindDefine(std::string_view name, int* value);

    // Reads a shader from the content tree (through AssetDatabase for its includes). Throws
    // LoadError naming file and line on a missing include, a bad pragma or a bad default.
    static std::unique_ptr<Shader> Load(const std::string& path);
    // Same from text in memory; includes are still read from the content tree.
    static std::unique_ptr<Shader> FromSource(const std::string& path, const std::string& source);
    // Finds a shader by content path (loads it once), like Shader.Find.
    static Shader* Find(const std::string& path);

    const std::vector<ShaderProperty>& properties() const { return _properties; }
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }

    int renderQueue() const { return _queue; }
    BlendMode blend() const { return _blend; }
    bool zWrite() const { return _zWrite; }
    bool zTest() const { return _zTest; }
    bool cacheWhileUnchanged() const { return _cache; }
    // `#pragma cull`: how many boxes (0 = no culling) and the ids of their two arrays.
    int cullElements() const { return _cullElements; }
    int cullMinID() const { return _cullMin; }
    int cullMaxID() const { return _cullMax; }
    // The source reads tw_Time: its pixels may change every frame with nothing else changing.
    bool readsTime() const { return _readsTime; }

    enum class Stage { Vertex, Fragment };
    // The complete text handed to the compiler for one stage.
    std::string StageSource(Stage stage) const;
    // Rewrites the "S:L" locations of a compiler log into "file:line" of the shader's files.
    std::string MapCompilerLog(const std::string& log) const;
    // Content paths of the files the source was built from (the shader first, then includes).
    const std::vector<std::string>& files() const { return _files; }

    // Bumped when the shader is replaced in place (hot reload); materials re-read defaults.
    uint32_t version() const { return _version; }

    mutable GpuSlot gpu;

private:
    void Parse(const std::string& path, const std::string& source);
    void AppendFile(const std::string& path, const std::string& source,
                    std::vector<std::string>& stack);
    void ParseUniform(const std::string& line, const std::string& where);

    std::string _body;     // resolved source with #line markers
    std::string _defines;  // the #define lines of the engine's constants at load time
    std::vector<std::string> _files;
    std::vector<ShaderProperty> _properties;
    int _queue = QueueGeometry;
    BlendMode _blend = BlendMode::Off;
    bool _zWrite = true;
    bool _zWriteSet = false;
    bool _zTest = true;
    bool _cache = false;
    int _cullMin = 0, _cullMax = 0, _cullElements = 0;
    std::string _cullWhere;  // file:line of the pragma, for its errors
    bool _readsTime = false;
    bool _hasVertex = false;
    bool _hasFragment = false;
    uint32_t _version = 1;
};

}  // namespace engine
