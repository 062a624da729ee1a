/*
 * Turns annotated GLSL ES text into a Shader: a table of material properties, the render state,
 * and one body of source from which both stages are built. Load reads the text, FromSource creates
 * the object, and Parse drives AppendFile, which walks the lines, recurses into includes and hands
 * uniform lines to ParseUniform. StageSource later puts the engine's preamble in front of the
 * collected body, and MapCompilerLog translates the compiler's line numbers back to files.
 * Property ids and engine defines live in process-wide tables, so a define has to be set before
 * the shaders that use it are parsed.
 */
#include "engine/render/Shader.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/FileText.h"

namespace engine {

namespace {

// Two-way map between names and ids: an id is the name's index in `names`, and entries are only
// ever added, so an id keeps its meaning for the whole run.
struct IdTable {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names{""};  // id 0 is never handed out
};
// The table is built on the first call, so static initialisers in other sources can already ask
// for ids.
IdTable& Ids() {
    static IdTable t;
    return t;
}

// Few entries, set at start-up: a list in the order set.
std::vector<std::pair<std::string, int>>& Defines() {
    static std::vector<std::pair<std::string, int>> d;
    return d;
}

// The casts matter: std::isspace is undefined for negative char values, which UTF-8 bytes can be.
// A string of blanks gives an empty result.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool StartsWith(const std::string& s, std::string_view p) {
    return s.size() >= p.size() && std::string_view(s).substr(0, p.size()) == p;
}

std::vector<std::string> Words(const std::string& s) {
    return FileText::Words(s);
}

// Keeps the trailing slash so a relative path can be appended directly: "shaders/ui/a.glsl" gives
// "shaders/ui/", and a bare "a.glsl" gives an empty string.
std::string Directory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a/b/../c" -> "a/c"; a path that climbs out of the content tree stays as written so the
// asset database rejects it with its own message.
std::string Normalise(const std::string& path) {
    std::vector<std::string> parts;
    FileText::Pieces pieces(path, '/');
    std::string_view part;
    while (pieces.Next(part)) {
        if (part.empty() || part == ".") continue;
        // Cancels a directory only when there is a real one to cancel: "a/../../b" drops "a", then
        // keeps the second "..", giving "../b".
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Compilers do not all report GLSL's source-string numbers (Mesa prints 0 for every string), but
// all of them honour #line's line number. So each file gets its own band of line numbers: line L
// of file K is compiler line K * LineStride + L, and the log is mapped back from that.
constexpr int LineStride = 100000;
int LineBase(int fileIndex) {
    return fileIndex * LineStride;
}

// Returns the number of components and sets `kind` through the comma operator. An unknown type
// returns 0 and leaves `kind` untouched; ParseUniform turns that 0 into an error.
int ComponentsOf(const std::string& type, ShaderPropertyType* kind) {
    if (type == "float") return *kind = ShaderPropertyType::Float, 1;
    if (type == "int") return *kind = ShaderPropertyType::Int, 1;
    if (type == "vec2") return *kind = ShaderPropertyType::Vector, 2;
    if (type == "vec3") return *kind = ShaderPropertyType::Vector, 3;
    if (type == "vec4") return *kind = ShaderPropertyType::Vector, 4;
    if (type == "sampler2D" || type == "sampler3D") return *kind = ShaderPropertyType::Texture, 1;
    return 0;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    IdTable& t = Ids();
    const std::string key(name);
    auto it = t.byName.find(key);
    if (it != t.byName.end()) return it->second;
    // Must be read before the push_back below: the current size is the index the new name will
    // get, so the first name gets 1.
    const int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    t.byName.emplace(key, id);
    return id;
}

const std::string& Shader::PropertyName(int id) {
    const IdTable& t = Ids();
    // Ids outside the table, 0 and negatives included, fall back to the reserved first entry
    // instead of throwing.
    if (id <= 0 || id >= static_cast<int>(t.names.size())) return t.names[0];
    return t.names[static_cast<size_t>(id)];
}

// A failed read is reported under the content path. Parsing happens outside the try block, so its
// more precise messages, with file and line, reach the caller unchanged.
std::unique_ptr<Shader> Shader::Load(const std::string& path) {
    std::string text;
    try {
        AssetDatabase::ReadTextFile(AssetDatabase::FullPath(path), text);
    } catch (const LoadError&) {
        throw LoadError(path + ": cannot open the shader file");
    }
    return FromSource(path, text);
}

// If Parse throws, the unique_ptr destroys the partly filled shader, so callers never receive one.
std::unique_ptr<Shader> Shader::FromSource(const std::string& path, const std::string& source) {
    auto s = std::make_unique<Shader>();
    s->SetAssetPath(path);
    s->Parse(path, source);
    return s;
}

// Adds a define or replaces its value in place, keeping its position in the list. Shaders parsed
// earlier hold their own copy of the text and do not change.
void Shader::SetDefine(std::string_view name, int value) {
    for (auto& [n, v] : Defines())
        if (n == name) {
            v = value;
            return;
        }
    Defines().emplace_back(std::string(name), value);
}

// `value` may be null to ask only whether the define exists; it is left untouched when the name is
// not found.
bool Shader::FindDefine(std::string_view name, int* value) {
    for (const auto& [n, v] : Defines())
        if (n == name) {
            if (value) *value = v;
            return true;
        }
    return false;
}

Shader* Shader::Find(const std::string& path) {
    return AssetDatabase::Load<Shader>(path);
}

// Returns a pointer into `_properties`, or nullptr if the shader has no such property. Adding a
// property can move the storage, so Parse looks up its cull arrays only after all files are read.
const ShaderProperty* Shader::FindProperty(int id) const {
    for (const auto& p : _properties)
        if (p.id == id) return &p;
    return nullptr;
}

void Shader::Parse(const std::string& path, const std::string& source) {
    // Taken now, so the array sizes parsed below and the source compiled later agree.
    for (const auto& [n, v] : Defines())
        _defines += "#define " + n + " " + std::to_string(v) + "\n";
    std::vector<std::string> stack;
    AppendFile(path, source, stack);
    if (!_hasVertex) throw LoadError(path + ": no vertex stage (an #ifdef VERTEX section)");
    if (!_hasFragment) throw LoadError(path + ": no fragment stage (an #ifdef FRAGMENT section)");
    // Transparent things are drawn back to front over what is there; they must not hide what
    // is drawn after them.
    if (!_zWriteSet) _zWrite = _queue < QueueTransparent;
    // A plain text search, so a mention in a comment counts as well. The declaration of tw_Time
    // does not, because StageSource adds it outside `_body`.
    _readsTime = _body.find("tw_Time") != std::string::npos;
    if (_cullMin) {
        const ShaderProperty* lo = FindProperty(_cullMin);
        const ShaderProperty* hi = FindProperty(_cullMax);
        auto boxes = [](const ShaderProperty* q) {
            return q && q->type == ShaderPropertyType::Vector && q->components == 4 &&
                   q->arraySize > 0;
        };
        if (!boxes(lo) || !boxes(hi) || lo->arraySize != hi->arraySize)
            throw LoadError(_cullWhere +
                            ": #pragma cull names two uniform vec4 arrays of the same size "
                            "declared in the shader");
        // Becomes the length of the tw_Cull array that StageSource declares, one int per box.
        _cullElements = lo->arraySize;
    }
}

// Appends one file, and recursively its includes, to `_body`. `stack` holds the files being read
// at this moment, while `_files` holds every file seen so far and is never popped.
void Shader::AppendFile(const std::string& path, const std::string& source,
                        std::vector<std::string>& stack) {
    // Taken before the push so that it equals the file's position in `_files`; MapCompilerLog uses
    // the same number to find the path again.
    const int fileIndex = static_cast<int>(_files.size());
    _files.push_back(path);
    stack.push_back(path);
    // #line sets the number of the line after it, so the first line of file 0 is 1 and that of
    // file 1 is 100001.
    _body += "#line " + std::to_string(LineBase(fileIndex) + 1) + "\n";
    FileText::Pieces lines(source, '\n');
    std::string_view piece;
    int lineNo = 0;
    bool inBlockComment = false;
    // Each source line must leave exactly one line in `_body`, blank if the engine consumed it.
    // Otherwise the compiler's line numbers would drift from the file's.
    while (lines.Next(piece)) {
        std::string line(piece);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNo);
        // Only code outside /* */ comments declares anything.
        std::string code;
        for (size_t i = 0; i < line.size(); ++i) {
            if (inBlockComment) {
                // At the last character compare sees one character against two and reports a
                // difference, so the scan needs no bounds check of its own.
                if (line.compare(i, 2, "*/") == 0) inBlockComment = false, ++i;
                continue;
            }
            if (line.compare(i, 2, "/*") == 0) {
                inBlockComment = true;
                ++i;
                continue;
            }
            code += line[i];
        }
        const std::string t = Trim(code);
        if (StartsWith(t, "#include")) {
            const size_t q0 = t.find('"'), q1 = t.rfind('"');
            if (q0 == std::string::npos || q1 == q0)
                throw LoadError(where + ": #include needs a quoted path");
            // Paths are relative to the including file: "../lib/b.glsl" inside "shaders/ui/a.glsl"
            // becomes "shaders/lib/b.glsl". Normalising lets the comparisons below recognise one
            // file reached by different routes.
            const std::string target = Normalise(Directory(path) + t.substr(q0 + 1, q1 - q0 - 1));
            // Has to come before the `_files` test. A file that is still open is listed there too,
            // so a cycle would otherwise pass quietly as already included.
            for (const auto& s : stack)
                if (s == target) throw LoadError(where + ": \"" + target + "\" includes itself");
            bool already = false;
            // A file's text goes in once per shader, so two includes that share a helper do not
            // define its functions twice.
            for (const auto& f : _files) already |= f == target;
            if (!already) {
                std::string text;
                try {
                    AssetDatabase::ReadTextFile(AssetDatabase::FullPath(target), text);
                } catch (const LoadError&) {
                    throw LoadError(where + ": cannot open the included file \"" + target + "\"");
                }
                // Kept out of the try block so that errors inside the included file keep their own
                // file and line.
                AppendFile(target, text, stack);
                _body += "#line " + std::to_string(LineBase(fileIndex) + lineNo + 1) + "\n";
            } else {
                _body += "\n";
            }
            continue;
        }
        if (StartsWith(t, "#version"))
            throw LoadError(where + ": leave out #version; the engine writes #version 300 es");
        if (StartsWith(t, "#pragma")) {
            const auto w = Words(t.substr(7));
            auto need = [&](const char* what) {
                // Reads w[0], so it may be called only after the empty check below. Once it
                // returns, w[1] is known to exist.
                if (w.size() != 2) throw LoadError(where + ": #pragma " + w[0] + " needs " + what);
            };
            auto onOff = [&](bool* out) {
                need("on or off");
                if (w[1] != "on" && w[1] != "off")
                    throw LoadError(where + ": #pragma " + w[0] + " takes on or off, not \"" +
                                    w[1] + "\"");
                *out = w[1] == "on";
            };
            if (w.empty()) throw LoadError(where + ": empty #pragma");
            if (w[0] == "queue") {
                need("a queue name or number");
                if (w[1] == "background")
                    _queue = QueueBackground;
                else if (w[1] == "geometry")
                    _queue = QueueGeometry;
                else if (w[1] == "transparent")
                    _queue = QueueTransparent;
                else if (w[1] == "overlay")
                    _queue = QueueOverlay;
                else {
                    char* end = nullptr;
                    const long v = std::strtol(w[1].c_str(), &end, 10);
                    // strtol must have consumed the whole word, so "2500" is accepted while "12a"
                    // and "10001" are refused.
                    if (*end != '\0' || v < 0 || v > 10000)
                        throw LoadError(where + ": unknown queue \"" + w[1] +
                                        "\" (background, geometry, transparent, overlay or "
                                        "0..10000)");
                    _queue = static_cast<int>(v);
                }
            } else if (w[0] == "blend") {
                need("a blend mode");
                if (w[1] == "off")
                    _blend = BlendMode::Off;
                else if (w[1] == "alpha")
                    _blend = BlendMode::Alpha;
                else if (w[1] == "premultiplied")
                    _blend = BlendMode::Premultiplied;
                else if (w[1] == "additive")
                    _blend = BlendMode::Additive;
                else if (w[1] == "multiply")
                    _blend = BlendMode::Multiply;
                else
                    throw LoadError(where + ": unknown blend mode \"" + w[1] +
                                    "\" (off, alpha, premultiplied, additive, multiply)");
            } else if (w[0] == "zwrite") {
                onOff(&_zWrite);
                // Records that the author chose, so Parse does not replace the value with the
                // default derived from the queue.
                _zWriteSet = true;
            } else if (w[0] == "ztest") {
                onOff(&_zTest);
            } else if (w[0] == "cache") {
                need("unchanged");
                if (w[1] != "unchanged")
                    throw LoadError(where + ": #pragma cache takes unchanged, not \"" + w[1] +
                                    "\"");
                _cache = true;
            } else if (w[0] == "cull") {
                if (w.size() != 3)
                    throw LoadError(where + ": #pragma cull needs two vec4 array names");
                _cullMin = PropertyToID(w[1]);
                _cullMax = PropertyToID(w[2]);
                _cullWhere = where;
            } else if (w[0].find('(') == std::string::npos && w[0] != "STDGL") {
                // GLSL's own pragmas (optimize(on), debug(off), STDGL ...) pass through.
                throw LoadError(where + ": unknown #pragma \"" + w[0] +
                                "\" (queue, blend, zwrite, ztest, cache, cull)");
            } else {
                _body += line + "\n";
                continue;
            }
            _body += "\n";
            continue;
        }
        // The stages are recognised by these exact spellings. The line itself still goes into the
        // body, where the defines from StageSource select the section.
        if (StartsWith(t, "#ifdef VERTEX") || StartsWith(t, "#if defined(VERTEX)"))
            _hasVertex = true;
        if (StartsWith(t, "#ifdef FRAGMENT") || StartsWith(t, "#if defined(FRAGMENT)"))
            _hasFragment = true;
        if (StartsWith(t, "uniform ") || StartsWith(t, "uniform\t")) {
            // The default sits in the line comment, which `code` still holds.
            ParseUniform(t, where);
        }
        // Appends the original line, not `code`, so comments reach the compiler as written.
        _body += line + "\n";
    }
    stack.pop_back();
}

// Splits the line at the first ';' into the declaration and the trailing comment. For "uniform
// vec4 _Tint; // default: 1 0 0 1" it records a Vector with 4 components and those four values.
// The property is added at the very end, after every check has passed.
void Shader::ParseUniform(const std::string& t, const std::string& where) {
    const size_t semi = t.find(';');
    if (semi == std::string::npos)
        throw LoadError(where + ": write each uniform on one line, ending in ';'");
    // 7 is the length of "uniform".
    std::string decl = t.substr(7, semi - 7);
    const std::string rest = t.substr(semi + 1);
    if (decl.find(',') != std::string::npos || decl.find('{') != std::string::npos)
        throw LoadError(where + ": declare one plain uniform per line");
    std::string arrayPart;
    // Cuts the brackets out so the rest reads like a plain uniform: "vec4 _Boxes[16]" becomes
    // "vec4 _Boxes" with "16" kept aside.
    if (const size_t lb = decl.find('['); lb != std::string::npos) {
        const size_t rb = decl.find(']', lb);
        if (rb == std::string::npos) throw LoadError(where + ": unclosed [ in a uniform");
        arrayPart = Trim(decl.substr(lb + 1, rb - lb - 1));
        decl = decl.substr(0, lb) + decl.substr(rb + 1);
    }
    auto w = Words(decl);
    // Precision does not affect the property; the body still carries the qualifier to the
    // compiler.
    if (!w.empty() && (w[0] == "lowp" || w[0] == "mediump" || w[0] == "highp")) w.erase(w.begin());
    if (w.size() != 2) throw LoadError(where + ": cannot read this uniform declaration");
    ShaderProperty p;
    p.name = w[1];
    p.components = ComponentsOf(w[0], &p.type);
    p.volume = w[0] == "sampler3D";
    if (p.components == 0)
        throw LoadError(where + ": uniform type \"" + w[0] +
                        "\" is not a material property type (float, int, vec2, vec3, vec4, "
                        "sampler2D, sampler3D)");
    // Keeps material properties from clashing with the uniforms and attributes StageSource
    // declares under this prefix.
    if (StartsWith(p.name, "tw_"))
        throw LoadError(where + ": names starting with tw_ belong to the engine");
    if (!arrayPart.empty()) {
        char* end = nullptr;
        long n = std::strtol(arrayPart.c_str(), &end, 10);
        // No digits were read, so the size must be the name of an engine define. Its current value
        // is the one Parse copied into `_defines`, so the compiler sees the same size.
        if (end == arrayPart.c_str()) {
            int defined = 0;
            if (!FindDefine(arrayPart, &defined))
                throw LoadError(where + ": array size \"" + arrayPart +
                                "\" is neither a number nor a constant the engine defines");
            n = defined;
            // Points at the terminating null, so a size taken from a define passes the same end
            // and range checks as a literal one.
            end = arrayPart.data() + arrayPart.size();
        }
        if (*end != '\0' || n < 1 || n > 1024)
            throw LoadError(where + ": array size must be a number from 1 to 1024");
        if (p.type == ShaderPropertyType::Texture)
            throw LoadError(where + ": arrays of textures are not supported");
        p.arraySize = static_cast<int>(n);
    }
    p.id = PropertyToID(p.name);
    // Conditionals are not evaluated here, so a uniform written in both the vertex and the
    // fragment section counts as declared twice. One declaration outside the sections serves both
    // stages.
    for (const auto& q : _properties)
        if (q.id == p.id) throw LoadError(where + ": uniform \"" + p.name + "\" is declared twice");

    const size_t d = rest.find("default:");
    if (d != std::string::npos) {
        // The values, then optionally words that describe the property.
        auto values = Words(rest.substr(d + 8));
        // True only if the whole word is a number: "0.5" passes, "0.5f" does not.
        auto isNumber = [](const std::string& w) {
            char* end = nullptr;
            std::strtof(w.c_str(), &end);
            return end != w.c_str() && *end == '\0';
        };
        // Counts the leading numbers. "default: 0.5 edge softness" gives 1, which suits a float; a
        // description that itself starts with a number would be counted as a value and rejected
        // below.
        size_t n = 0;
        while (n < values.size() && isNumber(values[n])) ++n;
        if (p.type == ShaderPropertyType::Texture) {
            if (values.empty() || (values[0] != "white" && values[0] != "black"))
                throw LoadError(where + ": a texture default is white or black");
            p.defaultBlack = values[0] == "black";
        } else {
            // The count is per element, whatever the array size: a vec4 array of 16 still takes 4
            // numbers.
            if (static_cast<int>(n) != p.components)
                throw LoadError(where + ": default of " + p.name + " needs " +
                                std::to_string(p.components) + " number(s), got " +
                                std::to_string(n));
            for (int i = 0; i < p.components; ++i) {
                const std::string& v = values[static_cast<size_t>(i)];
                char* end = nullptr;
                const float f = std::strtof(v.c_str(), &end);
                if (end == v.c_str() || *end != '\0')
                    throw LoadError(where + ": default value \"" + v + "\" is not a number");
                p.defaultValue[i] = f;
            }
        }
    }
    _properties.push_back(std::move(p));
}

// Both stages get the same body, and the VERTEX or FRAGMENT define selects the part that compiles.
// #version has to stay first, as GLSL ES requires.
std::string Shader::StageSource(Stage stage) const {
    std::string s = "#version 300 es\n";
    s += stage == Stage::Vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    s += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
         "precision highp sampler3D;\n"
         "uniform highp mat4 tw_ObjectToWorld;\nuniform highp mat4 tw_MatrixVP;\n"
         "uniform highp mat4 tw_MatrixMVP;\nuniform highp vec4 tw_Time;\n"
         "uniform highp vec4 tw_ScreenSize;\n";
    // Placed ahead of the body so that array sizes and code there can use the names.
    s += _defines;
    if (_cullElements > 0)
        s += "uniform highp int tw_CullCount;\nuniform highp int tw_Cull[" +
             std::to_string(_cullElements) + "];\n";
    // Attributes are for the vertex stage alone; GLSL ES 3.00 does not allow layout locations on
    // fragment inputs.
    if (stage == Stage::Vertex)
        s += "layout(location = 0) in highp vec3 tw_Position;\n"
             "layout(location = 1) in highp vec2 tw_UV;\n"
             "layout(location = 2) in highp vec4 tw_Color;\n";
    // The body opens with its own #line, so the length of the preamble above does not affect
    // reported line numbers.
    s += _body;
    return s;
}

// With file 1 being "lib/a.glsl", "0:100012(5): error" becomes "lib/a.glsl:12(5): error". Lines
// without a recognisable pair are copied unchanged.
std::string Shader::MapCompilerLog(const std::string& log) const {
    // Compilers name places "S:L" (source string S, line L): Mesa "0:12(5): error", ANGLE
    // "ERROR: 0:12: ...". The first such pair on each line is rewritten from L alone.
    std::string out;
    FileText::Pieces lines(log, '\n');
    std::string_view piece;
    while (lines.Next(piece)) {
        std::string line(piece);
        for (size_t i = 0; i < line.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(line[i]))) continue;
            // Skips digits inside a word or a longer number, such as the 3 in "vec3", so a match
            // begins at the start of a number.
            if (i > 0 && std::isalnum(static_cast<unsigned char>(line[i - 1]))) continue;
            size_t j = i;
            while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) ++j;
            if (j >= line.size() || line[j] != ':') continue;
            size_t k = j + 1;
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
            // A colon with no digits after it is ordinary punctuation, so the search moves on
            // along the line.
            if (k == j + 1) continue;
            const unsigned long n =
                std::strtoul(line.substr(j + 1, k - j - 1).c_str(), nullptr, 10);
            const unsigned long file = n / LineStride;
            // The number belongs to no known file, so the line keeps the compiler's own wording.
            if (file >= _files.size()) break;
            // Replaces just the pair; whatever follows the line number, such as a column or the
            // message, is kept.
            line = line.substr(0, i) + _files[file] + ":" + std::to_string(n % LineStride) +
                   line.substr(k);
            break;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace engine
