// The GLSL include against the CPU: mixes rendered offscreen through pigment.glsl with the
// committed lookup texture must match pigment::Mix within 2/255 per channel. Runs on any EGL
// device; with Mesa's software rasteriser it needs no GPU and no display.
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

TEST(PigmentGpu, GlslMixesMatchTheCpuWithinTwoLevels) {
    using namespace palette;
    const Rgb red = Red.ToRgb(), yellow = Yellow.ToRgb(), blue = Blue.ToRgb(),
              white = White.ToRgb(), black = Black.ToRgb();
    const Rgb cyan{0, 1, 1}, pureGreen{0, 1, 0}, navy{0.05f, 0.08f, 0.3f},
        skin{0.93f, 0.76f, 0.62f};
    const std::vector<MixCase> cases = {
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

    const int width = static_cast<int>(cases.size());
    [[maybe_unused]] const DriverAllocations driverAllocations;
    OffscreenGl gl(width, 1);
    if (!gl.error().empty()) GTEST_SKIP() << "OpenGL ES offscreen unavailable: " << gl.error();

    const test::Image lut = test::ReadPng(test::CommittedLutPath());
    ASSERT_EQ(lut.width, LutWidth) << test::CommittedLutPath();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lut.width, lut.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 lut.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const std::string include =
        ReadText(std::string(TW_SOURCE_DIR) + "/content/shaders/include/pigment.glsl");
    ASSERT_FALSE(include.empty());
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShader, log);
    const GLuint fs =
        Compile(GL_FRAGMENT_SHADER,
                "#version 300 es\nprecision highp float;\n" + include + FragmentMain, log);
    ASSERT_TRUE(log.empty()) << log;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "_TinctaLUT"), 0);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    // One pixel per case.
    for (int i = 0; i < width; ++i) {
        const MixCase& c = cases[i];
        glViewport(i, 0, 1, 1);
        glUniform3fv(glGetUniformLocation(program, "uA"), 1, c.a.data());
        glUniform3fv(glGetUniformLocation(program, "uB"), 1, c.b.data());
        glUniform3fv(glGetUniformLocation(program, "uC"), 1, c.c.data());
        glUniform3fv(glGetUniformLocation(program, "uW"), 1, c.w.data());
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * 4);
    glReadPixels(0, 0, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    float worst = 0.0f;
    for (int i = 0; i < width; ++i) {
        const MixCase& c = cases[i];
        const Rgb colours[3] = {c.a, c.b, c.c};
        const Rgb cpu = Mix(colours, c.w);
        const Rgb gpu{pixels[i * 4] / 255.0f, pixels[i * 4 + 1] / 255.0f,
                      pixels[i * 4 + 2] / 255.0f};
        worst = std::max(worst, test::MaxChannelDiff(cpu, gpu));
        EXPECT_LE(test::MaxChannelDiff(cpu, gpu), 2.0f / 255.0f)
            << "case " << i << ": cpu (" << cpu[0] * 255 << ", " << cpu[1] * 255 << ", "
            << cpu[2] * 255 << ") gpu (" << gpu[0] * 255 << ", " << gpu[1] * 255 << ", "
            << gpu[2] * 255 << ")";
    }
    RecordProperty("worst_channel_diff_x255", std::to_string(worst * 255.0f));
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteTextures(1, &tex);
}

}  // namespace
}  // namespace pigment
