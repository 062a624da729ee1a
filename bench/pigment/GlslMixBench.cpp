// GPU cost per pixel of pigment.glsl mixing three colours, against the same shader averaging the
// three in RGB: full-screen draws into an offscreen 540 x 960 RGBA8 target, timed to glFinish.
// The table is the include's 64^3 RGBA16F 3-D texture, made as the game makes it. The
// ...VsAverage runs draw a shader and the average in alternating blocks and print the median
// ratio; the others time one kind alone (compare their items_per_second). The kinds:
//   - pigment: colours that differ per pixel, each turned into its latent through the table;
//   - exact: the same with PIGMENT_EXACT_INTERPOLATION (eight texel fetches weighed in the shader
//     instead of one filtered fetch);
//   - latents: three latents made on the CPU (pigment::RgbToLatent) and passed as uniforms, each
//     weighted per pixel, then converted once: how the board mixes its shapes;
//   - average: the plain RGB average of the same per-pixel colours.
// And the pigment mix's parts, each on top of the average's own work, to show where its time
// goes: fetches (the three table fetches, nothing else) and conversions (the four conversions to
// RGB a three-colour mix makes, on colours that need no table).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Half.h"
#include "pigment/Lut.h"
#include "pigment/Pigment.h"

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

constexpr const char* VertexShader = R"(#version 300 es
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Per-pixel colours so neither shader can fold its work into constants.
constexpr const char* Inputs = R"(
uniform highp vec3 uA;
uniform highp vec3 uB;
uniform highp vec3 uC;
out highp vec4 fragColour;
highp vec3 vary(highp vec3 c, highp float k) {
    return c * (0.5 + 0.5 * fract(gl_FragCoord.x * k + gl_FragCoord.y * 0.0037));
}
)";

constexpr const char* PigmentMain = R"(
void main() {
    fragColour = vec4(pigment_mix(vary(uA, 0.0031), vary(uB, 0.0023), vary(uC, 0.0041), vec3(1.0)), 1.0);
}
)";

constexpr const char* LatentMain = R"(
uniform highp vec4 uPigment[3];
uniform highp vec4 uResidual[3];
void main() {
    highp vec3 w = vec3(vary(vec3(1.0), 0.0031).x, vary(vec3(1.0), 0.0023).x, vary(vec3(1.0), 0.0041).x);
    PigmentLatent l = PigmentLatent(vec4(0.0), 0.0, vec3(0.0));
    for (int i = 0; i < 3; ++i)
        l = pigment_sum(l, pigment_scaled(PigmentLatent(uPigment[i], uResidual[i].w, uResidual[i].xyz), w[i]));
    fragColour = vec4(pigment_rgb(pigment_scaled(l, 1.0 / (w.x + w.y + w.z))), 1.0);
}
)";

constexpr const char* FetchesMain = R"(
void main() {
    highp vec4 p = pigment_concentrations(vary(uA, 0.0031)) + pigment_concentrations(vary(uB, 0.0023)) +
                   pigment_concentrations(vary(uC, 0.0041));
    fragColour = vec4(p.rgb / 3.0, 1.0);
}
)";

constexpr const char* ConversionsMain = R"(
void main() {
    highp vec3 a = vary(uA, 0.0031), b = vary(uB, 0.0023), c = vary(uC, 0.0041);
    highp vec3 r = pigment_compose_table(vec4(a, 0.1)) + pigment_compose_table(vec4(b, 0.1)) +
                   pigment_compose_table(vec4(c, 0.1));
    fragColour = vec4(pigment_compose(vec4((a + b + c) / 3.0, 0.1), 0.2) - r / 3.0, 1.0);
}
)";

constexpr const char* AverageMain = R"(
void main() {
    fragColour = vec4((vary(uA, 0.0031) + vary(uB, 0.0023) + vary(uC, 0.0041)) / 3.0, 1.0);
}
)";

class Gl {
public:
    static Gl& Get() {
        static Gl gl;
        return gl;
    }
    bool ok = false;
    GLuint pigmentProgram = 0;
    GLuint averageProgram = 0;
    GLuint latentProgram = 0;
    GLuint exactProgram = 0;
    GLuint fetchesProgram = 0;
    GLuint conversionsProgram = 0;

private:
    Gl() {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay d = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                               EGL_DEFAULT_DISPLAY, nullptr)
                                          : eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        EGLContext c = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
        if (c == EGL_NO_CONTEXT || !eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c)) return;
        GLuint rb = 0, fbo = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        glViewport(0, 0, Width, Height);

        const std::vector<std::uint8_t> table =
            engine::HalfTexelBytes(pigment::Lut::Shared().GridConcentrations());
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_3D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA16F, pigment::LutSteps, pigment::LutSteps,
                     pigment::LutSteps, 0, GL_RGBA, GL_HALF_FLOAT, table.data());
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
            glTexParameteri(GL_TEXTURE_3D, wrap, GL_CLAMP_TO_EDGE);
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);

        std::ifstream in(std::string(TW_SOURCE_DIR) + "/content/shaders/include/pigment.glsl");
        std::stringstream include;
        include << in.rdbuf();
        const std::string head =
            "#version 300 es\nprecision highp float;\n" + include.str() + Inputs;
        pigmentProgram = Link(head + PigmentMain);
        exactProgram = Link(
            "#version 300 es\nprecision highp float;\n"
            "#define PIGMENT_EXACT_INTERPOLATION\n" +
            include.str() + Inputs + PigmentMain);
        averageProgram = Link(head + AverageMain);
        latentProgram = Link(head + LatentMain);
        fetchesProgram = Link(head + FetchesMain);
        conversionsProgram = Link(head + ConversionsMain);
        ok = pigmentProgram != 0 && exactProgram != 0 && averageProgram != 0 &&
             latentProgram != 0 && fetchesProgram != 0 && conversionsProgram != 0;
    }

    static GLuint Link(const std::string& fragment) {
        GLuint p = glCreateProgram();
        for (auto [type, src] : {std::pair<GLenum, std::string>{GL_VERTEX_SHADER, VertexShader},
                                 std::pair<GLenum, std::string>{GL_FRAGMENT_SHADER, fragment}}) {
            GLuint s = glCreateShader(type);
            const char* text = src.c_str();
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            GLint compiled = 0;
            glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
            if (!compiled) {
                char log[2048];
                glGetShaderInfoLog(s, sizeof log, nullptr, log);
                std::fprintf(stderr, "bench_pigment: shader: %s\n", log);
                return 0;
            }
            glAttachShader(p, s);
        }
        glLinkProgram(p);
        GLint linked = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        return linked ? p : 0;
    }
};

enum class Kind { Pigment, Exact, Latents, Average, Fetches, Conversions };

GLuint Program(Kind kind) {
    const Gl& gl = Gl::Get();
    switch (kind) {
        case Kind::Pigment:
            return gl.pigmentProgram;
        case Kind::Exact:
            return gl.exactProgram;
        case Kind::Latents:
            return gl.latentProgram;
        case Kind::Fetches:
            return gl.fetchesProgram;
        case Kind::Conversions:
            return gl.conversionsProgram;
        case Kind::Average:
            break;
    }
    return gl.averageProgram;
}

// Makes kind's program current with its inputs set (they stay with the program), and draws once
// so that compiling it on first use stays out of the timings. False when there is no context.
bool Prepare(Kind kind) {
    if (!Gl::Get().ok) return false;
    const GLuint program = Program(kind);
    glUseProgram(program);
    const float colours[3][3] = {
        {0.09f, 0.28f, 0.71f}, {0.99f, 0.82f, 0.11f}, {0.82f, 0.09f, 0.25f}};
    glUniform3fv(glGetUniformLocation(program, "uA"), 1, colours[0]);
    glUniform3fv(glGetUniformLocation(program, "uB"), 1, colours[1]);
    glUniform3fv(glGetUniformLocation(program, "uC"), 1, colours[2]);
    if (kind == Kind::Latents) {
        float p[12], r[12];
        for (int i = 0; i < 3; ++i) {
            const pigment::Latent l =
                pigment::RgbToLatent(colours[i][0], colours[i][1], colours[i][2]);
            for (int k = 0; k < 4; ++k) p[i * 4 + k] = l[k];
            r[i * 4] = l[5];
            r[i * 4 + 1] = l[6];
            r[i * 4 + 2] = l[7];
            r[i * 4 + 3] = l[4];
        }
        glUniform4fv(glGetUniformLocation(program, "uPigment"), 3, p);
        glUniform4fv(glGetUniformLocation(program, "uResidual"), 3, r);
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    return true;
}

// Milliseconds per draw of kind over a block of draws. The first draw after switching programs
// pays for the switch (on a software rasteriser about as much as a whole cheap draw), so it is
// left out of the block's time.
double DrawMs(Kind kind) {
    constexpr int Block = 8;
    glUseProgram(Program(kind));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Block; ++i) {
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           Block;
}

void Draw(benchmark::State& state, Kind kind) {
    if (!Prepare(kind)) {
        state.SkipWithError("no OpenGL ES 3 offscreen context");
        return;
    }
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * Width * Height);
}

// Blocks of the mix and of the plain average drawn in turn, so that both see the same load on a
// shared machine; "ratio" is the median over the pairs of blocks of mix time / average time.
void DrawAgainstAverage(benchmark::State& state, Kind kind) {
    if (!Prepare(kind) || !Prepare(Kind::Average)) {
        state.SkipWithError("no OpenGL ES 3 offscreen context");
        return;
    }
    std::vector<double> ratios;
    double averageMs = 0.0;
    for (auto _ : state) {
        const double mix = DrawMs(kind);
        const double average = DrawMs(Kind::Average);
        state.SetIterationTime(mix / 1000.0);
        ratios.push_back(mix / average);
        averageMs += average;
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["average_ms"] = averageMs / static_cast<double>(ratios.size());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

void BM_GlslPigmentMix3(benchmark::State& state) {
    Draw(state, Kind::Pigment);
}
void BM_GlslLatentMix3(benchmark::State& state) {
    Draw(state, Kind::Latents);
}
void BM_GlslRgbAverage3(benchmark::State& state) {
    Draw(state, Kind::Average);
}
void BM_GlslPigmentMix3VsAverage(benchmark::State& state) {
    DrawAgainstAverage(state, Kind::Pigment);
}
void BM_GlslLatentMix3VsAverage(benchmark::State& state) {
    DrawAgainstAverage(state, Kind::Latents);
}
void BM_GlslPigmentMix3ExactVsAverage(benchmark::State& state) {
    DrawAgainstAverage(state, Kind::Exact);
}
void BM_GlslTableFetches3VsAverage(benchmark::State& state) {
    DrawAgainstAverage(state, Kind::Fetches);
}
void BM_GlslConversions4VsAverage(benchmark::State& state) {
    DrawAgainstAverage(state, Kind::Conversions);
}
BENCHMARK(BM_GlslPigmentMix3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlslLatentMix3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlslRgbAverage3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlslPigmentMix3VsAverage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GlslPigmentMix3ExactVsAverage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GlslLatentMix3VsAverage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GlslTableFetches3VsAverage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_GlslConversions4VsAverage)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
