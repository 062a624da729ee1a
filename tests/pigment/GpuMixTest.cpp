// The GLSL include against the CPU: mixes rendered offscreen through pigment.glsl with the 3-D
// table made as the game makes it (the library's table, as half floats, linearly filtered) must
// match pigment::Mix within 2/255 per channel. Runs on any EGL device; with Mesa's software
// rasteriser it needs no GPU and no display.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Half.h"
#include "pigment/Lut.h"
#include "pigment/Palette.h"
#include "pigment/Pigment.h"
#include "tests/pigment/TestColours.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pigment {
namespace {

// Mesa's driver keeps a few allocations for the life of the process; they are not ours to free, so
// the leak checker ignores what is allocated while this is alive.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

// A surfaceless EGL context with one RGBA8 framebuffer; empty error() means it is ready.
class OffscreenGl {
public:
    OffscreenGl(int width, int height) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            _display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (_display == EGL_NO_DISPLAY) _display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, &major, &minor)) {
            _error = "no EGL display";
            return;
        }
        _initialised = true;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(_display, configAttribs, &config, 1, &count);
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        _context = eglCreateContext(_display, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, contextAttribs);
        if (_context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) {
            _error = "no surfaceless OpenGL ES 3 context";
            return;
        }
        glGenRenderbuffers(1, &_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, _colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            _error = "RGBA8 framebuffer incomplete";
        }
    }
    ~OffscreenGl() {
        if (_context != EGL_NO_CONTEXT) {
            glDeleteFramebuffers(1, &_fbo);
            glDeleteRenderbuffers(1, &_colour);
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(_display, _context);
        }
        if (_initialised) eglTerminate(_display);
    }
    const std::string& error() const { return _error; }

private:
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    bool _initialised = false;
    GLuint _colour = 0;
    GLuint _fbo = 0;
    std::string _error;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GLuint Compile(GLenum type, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
    }
    return s;
}

constexpr const char* VertexShader = R"(#version 300 es
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* FragmentMain = R"(
uniform highp vec3 uA;
uniform highp vec3 uB;
uniform highp vec3 uC;
uniform highp vec3 uW;
out highp vec4 fragColour;
void main() { fragColour = vec4(pigment_mix(uA, uB, uC, uW), 1.0); }
)";

struct MixCase {
    Rgb a, b, c;
    std::array<float, 3> w;
};

// The hand-picked mixes (the paints, their pairs and triples, the gamut's corners), then seeded
// random triples with random weights, some of them at the cube's faces where the table's edge
// texels are read.
std::vector<MixCase> Cases() {
    using namespace palette;
    const Rgb red = Red.ToRgb(), yellow = Yellow.ToRgb(), blue = Blue.ToRgb(),
              white = White.ToRgb(), black = Black.ToRgb();
    const Rgb cyan{0, 1, 1}, pureGreen{0, 1, 0}, navy{0.05f, 0.08f, 0.3f},
        skin{0.93f, 0.76f, 0.62f};
    std::vector<MixCase> cases = {
        // single colours: the GPU's own round trip
        {red, red, red, {1, 0, 0}},
        {skin, red, red, {1, 0, 0}},
        {cyan, red, red, {1, 0, 0}},
        // pairs
        {blue, yellow, red, {1, 1, 0}},
        {red, blue, red, {1, 1, 0}},
        {red, yellow, red, {1, 1, 0}},
        {red, white, red, {1, 1, 0}},
        {blue, white, red, {1, 3, 0}},
        {yellow, black, red, {2, 1, 0}},
        {blue, yellow, red, {2, 1, 0}},
        {pureGreen, red, red, {1, 1, 0}},
        {cyan, navy, red, {1, 2, 0}},
        {skin, blue, red, {3, 1, 0}},
        // triples
        {red, yellow, blue, {1, 1, 1}},
        {red, blue, white, {1, 1, 1}},
        {blue, yellow, white, {1, 1, 2}},
        {red, yellow, white, {2, 1, 1}},
        {black, white, red, {1, 2, 1}},
        {cyan, skin, navy, {1, 1, 1}},
        {pureGreen, yellow, blue, {1, 2, 3}},
    };
    std::uint32_t seed = 12345;
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 480; ++i) {
        MixCase c;
        for (Rgb* colour : {&c.a, &c.b, &c.c})
            for (float& v : *colour) v = unit();
        if (i % 3 == 0) {
            for (float& v : c.a) v = v < 0.5f ? 0.0f : 1.0f;
        }
        for (float& w : c.w) w = 0.05f + unit();
        cases.push_back(c);
    }
    return cases;
}

// Renders every case through the include (after `defines`), one pixel each, with the table
// uploaded as `texels` (RGBA16F, 64^3) and sampled with `filter`, and returns the worst channel
// difference from pigment::Mix in 1/255 steps; `failures` gets the cases beyond 2/255.
float WorstAgainstCpu(const std::vector<MixCase>& cases, const std::vector<std::uint8_t>& texels,
                      GLint filter, const std::string& defines,
                      std::vector<std::string>& failures) {
    constexpr int Columns = 64;
    const int rows = (static_cast<int>(cases.size()) + Columns - 1) / Columns;
    [[maybe_unused]] const DriverAllocations driverAllocations;
    OffscreenGl gl(Columns, rows);
    if (!gl.error().empty()) return -1.0f;

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_3D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA16F, LutSteps, LutSteps, LutSteps, 0, GL_RGBA,
                 GL_HALF_FLOAT, texels.data());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);

    const std::string include =
        ReadText(std::string(TW_SOURCE_DIR) + "/content/shaders/include/pigment.glsl");
    EXPECT_FALSE(include.empty());
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShader, log);
    const GLuint fs = Compile(
        GL_FRAGMENT_SHADER,
        "#version 300 es\nprecision highp float;\n" + defines + include + FragmentMain, log);
    EXPECT_TRUE(log.empty()) << log;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "_TinctaLUT"), 0);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MixCase& c = cases[i];
        glViewport(static_cast<int>(i) % Columns, static_cast<int>(i) / Columns, 1, 1);
        glUniform3fv(glGetUniformLocation(program, "uA"), 1, c.a.data());
        glUniform3fv(glGetUniformLocation(program, "uB"), 1, c.b.data());
        glUniform3fv(glGetUniformLocation(program, "uC"), 1, c.c.data());
        glUniform3fv(glGetUniformLocation(program, "uW"), 1, c.w.data());
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Columns) * rows * 4);
    glReadPixels(0, 0, Columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    float worst = 0.0f;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const MixCase& c = cases[i];
        const Rgb colours[3] = {c.a, c.b, c.c};
        const Rgb cpu = Mix(colours, c.w);
        const std::uint8_t* p = &pixels[i * 4];
        const Rgb gpu{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
        const float diff = test::MaxChannelDiff(cpu, gpu) * 255.0f;
        worst = std::max(worst, diff);
        if (diff > 2.0f) {
            failures.push_back("case " + std::to_string(i) + ": cpu (" +
                               std::to_string(cpu[0] * 255) + ", " + std::to_string(cpu[1] * 255) +
                               ", " + std::to_string(cpu[2] * 255) + ") gpu (" +
                               std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " +
                               std::to_string(p[2]) + ")");
        }
    }
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteTextures(1, &tex);
    return worst;
}

TEST(PigmentGpu, GlslMixesMatchTheCpuWithinTwoLevels) {
    const std::vector<MixCase> cases = Cases();
    const std::vector<std::uint8_t> table =
        engine::HalfTexelBytes(Lut::Shared().GridConcentrations());
    std::vector<std::string> failures;
    const float worst = WorstAgainstCpu(cases, table, GL_LINEAR, "", failures);
    if (worst < 0) GTEST_SKIP() << "OpenGL ES offscreen unavailable";
    for (const std::string& f : failures) ADD_FAILURE() << f;
    RecordProperty("worst_channel_diff_x255", std::to_string(worst));

    // The interpolation done in the shader, for GPUs that filter coarsely; it reads texels only,
    // so the texture's filter must not matter.
    failures.clear();
    const float exact = WorstAgainstCpu(cases, table, GL_NEAREST,
                                        "#define PIGMENT_EXACT_INTERPOLATION\n", failures);
    for (const std::string& f : failures) ADD_FAILURE() << "exact interpolation: " << f;
    RecordProperty("exact_worst_channel_diff_x255", std::to_string(exact));

    // The cases must be able to tell a wrong table: the same table without its filtering (each
    // colour snapped to its nearest grid point), and one with red and blue swapped.
    std::vector<std::string> ignored;
    EXPECT_GT(WorstAgainstCpu(cases, table, GL_NEAREST, "", ignored), 2.0f) << "nearest grid point";
    std::vector<std::uint8_t> swapped(table.size());
    constexpr std::size_t Texel = 8;
    for (int b = 0; b < LutSteps; ++b)
        for (int g = 0; g < LutSteps; ++g)
            for (int r = 0; r < LutSteps; ++r) {
                const std::size_t from = ((std::size_t(b) * LutSteps + g) * LutSteps + r) * Texel;
                const std::size_t to = ((std::size_t(r) * LutSteps + g) * LutSteps + b) * Texel;
                std::copy_n(table.begin() + from, Texel, swapped.begin() + to);
            }
    EXPECT_GT(WorstAgainstCpu(cases, swapped, GL_LINEAR, "", ignored), 2.0f)
        << "red and blue swapped";
}

}  // namespace
}  // namespace pigment
