// Shaders on real GL: every shader of the content tree builds, compiler errors name the file and
// line they are in (also inside includes), and broken shader files are refused with their place.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Asset.h"
#include "engine/render/Shader.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/ContentRoot.h"

namespace rendertest {
namespace {

using engine::Shader;

class ShaderTest : public GlTest {
protected:
    // A content tree of its own with the given files (path, text).
    void MakeContent(const std::vector<std::pair<std::string, std::string>>& files) {
        content.Create("tw_shader");
        for (const auto& [path, text] : files) content.Write(path, text);
    }
    testsupport::ContentRoot content;
};

TEST_F(ShaderTest, EveryContentShaderCompilesAndLinks) {
    Open(16, 16);
    // The game defines the board's slot count; any count must build.
    Shader::SetDefine("BOARD_SLOTS", 5);
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(ContentDir() + "/shaders")) {
        if (e.path().extension() != ".glsl") continue;
        const std::string path = "shaders/" + e.path().filename().string();
        Shader* s = nullptr;
        try {
            s = Shader::Find(path);
        } catch (const engine::LoadError& err) {
            ADD_FAILURE() << err.what();
            continue;
        }
        std::string log;
        EXPECT_TRUE(platform->renderBackend()->PrepareShader(*s, &log)) << path << "\n" << log;
        ++count;
    }
    EXPECT_GT(count, 0);
}

// The compiler sees one long text; its messages must point at the file a person edits.
TEST_F(ShaderTest, CompileErrorsNameTheFileAndLineTheyAreIn) {
    Open(16, 16);
    const std::string include =
        "// helpers\n"
        "float helper(float x) {\n"
        "    return x * undefinedInInclude;\n"  // line 3
        "}\n";
    const std::string main =
        "#include \"include/helper.glsl\"\n"
        "#ifdef VERTEX\n"
        "void main() { gl_Position = vec4(tw_Position, 1.0); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = vec4(helper(1.0) + undefinedInMain); }\n"  // line 7
        "#endif\n";
    MakeContent({{"shaders/include/helper.glsl", include}, {"shaders/broken.glsl", main}});
    Shader* s = Shader::Find("shaders/broken.glsl");
    std::string log;
    EXPECT_FALSE(platform->renderBackend()->PrepareShader(*s, &log));
    EXPECT_NE(log.find("shaders/include/helper.glsl:3"), std::string::npos) << log;
    EXPECT_NE(log.find("shaders/broken.glsl:7"), std::string::npos) << log;
    // A second try reports the same failure without building again.
    std::string again;
    EXPECT_FALSE(platform->renderBackend()->PrepareShader(*s, &again));
    EXPECT_EQ(again, log);
}

TEST(ShaderFileTest, BrokenFilesAreRefusedWithFileAndLine) {
    struct Case {
        const char* what;
        const char* source;
        const char* message;
    };
    const char* stages =
        "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    const std::vector<Case> cases = {
        {"missing include", "\n#include \"nowhere.glsl\"\n", "t.glsl:2: cannot open the included"},
        {"default of the wrong size", "uniform vec4 _C;  // default: 1 0\n",
         "t.glsl:1: default of _C needs 4 number(s), got 2"},
        {"texture default", "uniform sampler2D _T;  // default: grey\n",
         "t.glsl:1: a texture default is white or black"},
        {"unknown queue", "#pragma queue sideways\n", "t.glsl:1: unknown queue \"sideways\""},
        {"own #version", "#version 300 es\n", "t.glsl:1: leave out #version"},
        {"array sized by an unknown constant", "uniform vec4 _A[NO_SUCH_COUNT];\n",
         "t.glsl:1: array size \"NO_SUCH_COUNT\" is neither a number nor a constant"},
        {"cull with one array", "#pragma cull _Lo\n", "t.glsl:1: #pragma cull needs two"},
        {"cull boxes of unequal counts",
         "#pragma cull _Lo _Hi\nuniform vec4 _Lo[3];\nuniform vec4 _Hi[2];\n",
         "t.glsl:1: #pragma cull names two uniform vec4 arrays of the same size"},
        {"cull boxes that are not vectors",
         "uniform float _Lo[2];\nuniform float _Hi[2];\n#pragma cull _Lo _Hi\n",
         "t.glsl:3: #pragma cull names two uniform vec4 arrays"},
        {"cull boxes never declared", "#pragma cull _Lo _Hi\n", "t.glsl:1: #pragma cull names"},
    };
    engine::AssetDatabase::SetRoot(ContentDir());
    for (const Case& c : cases) {
        try {
            Shader::FromSource("shaders/t.glsl", std::string(c.source) + stages);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const engine::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // A default followed by words that describe the property is still read.
    const auto s = Shader::FromSource(
        "shaders/t.glsl",
        std::string("uniform float _W;  // default: 0.25   width in units\n") + stages);
    ASSERT_NE(s->FindProperty(Shader::PropertyToID("_W")), nullptr);
    EXPECT_FLOAT_EQ(s->FindProperty(Shader::PropertyToID("_W"))->defaultValue[0], 0.25f);
}

// A constant code defines sizes an array property and reaches both stages as a #define, so the
// GLSL loop bound and the C++ slot count are one number.
TEST_F(ShaderTest, DefinedConstantsSizeArraysAndReachTheCompiler) {
    Open(16, 16);
    Shader::SetDefine("TEST_SLOTS", 7);
    const auto s = Shader::FromSource(
        "shaders/t.glsl",
        "uniform vec4 _Slots[TEST_SLOTS];\n#ifdef VERTEX\nvoid main() { gl_Position = "
        "_Slots[TEST_SLOTS - 1]; }\n#endif\n#ifdef FRAGMENT\nout vec4 o;\nvoid main() { o = "
        "vec4(float(TEST_SLOTS)); }\n#endif\n");
    const engine::ShaderProperty* p = s->FindProperty(Shader::PropertyToID("_Slots"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->arraySize, 7);
    std::string log;
    EXPECT_TRUE(platform->renderBackend()->PrepareShader(*s, &log)) << log;
}

}  // namespace
}  // namespace rendertest
