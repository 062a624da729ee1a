// The program cache against a real driver: a program it kept loads back in place of a build,
// while other sources, another folder, and a kept file that is damaged or cut short are misses
// (the caller builds the program again), never a program the driver half-accepts.
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/gl/ProgramCache.h"
#include "tests/render/RenderFixture.h"

namespace {

const std::string Vertex =
    "#version 300 es\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
const std::string Fragment =
    "#version 300 es\nprecision highp float;\nuniform vec4 tint;\nout vec4 colour;\n"
    "void main() { colour = tint * 0.5; }\n";

class ProgramCacheTest : public rendertest::GlTest {
protected:
    void SetUp() override {
        Open(64, 64);
        dir = std::filesystem::temp_directory_path() /
              ("tw_programs_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        GlTest::TearDown();
    }
    GLuint Build(const engine::ProgramCache& cache, const std::string& fragment) {
        const GLuint program = glCreateProgram();
        cache.LinkHint(program);
        const std::string* sources[2] = {&Vertex, &fragment};
        const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            const GLuint s = glCreateShader(kinds[i]);
            const char* text = sources[i]->c_str();
            glShaderSource(s, 1, &text, nullptr);
            glCompileShader(s);
            glAttachShader(program, s);
            glDeleteShader(s);
        }
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        EXPECT_EQ(ok, GL_TRUE);
        return program;
    }
    std::vector<std::filesystem::path> Kept() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir))
                files.push_back(e.path());
        return files;
    }
    std::filesystem::path dir;
};

TEST_F(ProgramCacheTest, AKeptProgramLoadsBackAndAnythingElseIsAMiss) {
    engine::ProgramCache cache;
    cache.Open(dir.string());
    if (!cache.enabled()) GTEST_SKIP() << "this driver offers no program binaries";
    EXPECT_EQ(cache.Load(Vertex, Fragment), 0u) << "an empty folder holds nothing";
    const GLuint built = Build(cache, Fragment);
    cache.Store(built, Vertex, Fragment);
    glDeleteProgram(built);
    ASSERT_EQ(Kept().size(), 1u);

    // A later run (a fresh cache on the same folder) loads it: linked, its uniform in place.
    engine::ProgramCache later;
    later.Open(dir.string());
    const GLuint loaded = later.Load(Vertex, Fragment);
    ASSERT_NE(loaded, 0u);
    GLint ok = GL_FALSE;
    glGetProgramiv(loaded, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    EXPECT_GE(glGetUniformLocation(loaded, "tint"), 0);
    glDeleteProgram(loaded);

    EXPECT_EQ(later.Load(Vertex, Fragment + "\n"), 0u) << "other sources are another program";
    engine::ProgramCache none;
    none.Open("");
    EXPECT_FALSE(none.enabled());
    EXPECT_EQ(none.Load(Vertex, Fragment), 0u);

    // Damage: one byte of the driver's binary changed, then the file cut short, then emptied.
    const std::filesystem::path file = Kept().front();
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 40u);
    auto rewrite = [&](const std::vector<char>& b) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
    };
    std::vector<char> flipped = bytes;
    flipped[bytes.size() - 7] ^= 0x5a;
    rewrite(flipped);
    EXPECT_EQ(later.Load(Vertex, Fragment), 0u) << "a changed byte";
    rewrite(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
    EXPECT_EQ(later.Load(Vertex, Fragment), 0u) << "a file cut short";
    rewrite({});
    EXPECT_EQ(later.Load(Vertex, Fragment), 0u) << "an empty file";

    // Kept again over the damaged file, it loads once more.
    const GLuint rebuilt = Build(later, Fragment);
    later.Store(rebuilt, Vertex, Fragment);
    glDeleteProgram(rebuilt);
    const GLuint again = later.Load(Vertex, Fragment);
    EXPECT_NE(again, 0u);
    glDeleteProgram(again);
    EXPECT_EQ(Kept().size(), 1u) << "no part-written files are left behind";

    // Programs beyond the limit, all written long ago: storing one more removes the oldest,
    // and the program just stored stays.
    for (size_t i = 0; i < engine::ProgramCache::MaxPrograms + 5; ++i) {
        const auto stale = dir / ("stale" + std::to_string(i) + ".bin");
        std::ofstream(stale) << "old";
        std::filesystem::last_write_time(
            stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 + i));
    }
    const GLuint fresh = Build(later, Fragment);
    later.Store(fresh, Vertex, Fragment);
    glDeleteProgram(fresh);
    const auto kept = Kept();
    EXPECT_EQ(kept.size(), engine::ProgramCache::MaxPrograms);
    EXPECT_NE(std::find(kept.begin(), kept.end(), file), kept.end());
    EXPECT_FALSE(std::filesystem::exists(
        dir / ("stale" + std::to_string(engine::ProgramCache::MaxPrograms + 4) + ".bin")))
        << "the oldest stayed";
}

// The two checks that stand between a kept file and the driver, each on its own: the payload's
// stored hash, and the second key that tells apart two programs whose file names collide. Both
// files keep a binary the driver would take, so only the checks can refuse them.
TEST_F(ProgramCacheTest, AChangedPayloadHashOrAnotherProgramsFileUnderItsNameIsAMiss) {
    engine::ProgramCache cache;
    cache.Open(dir.string());
    if (!cache.enabled()) GTEST_SKIP() << "this driver offers no program binaries";
    const std::string other = Fragment + "// another program\n";
    for (const std::string* fragment : {&Fragment, &other}) {
        const GLuint built = Build(cache, *fragment);
        cache.Store(built, Vertex, *fragment);
        glDeleteProgram(built);
    }
    ASSERT_EQ(Kept().size(), 2u);
    // Which file is whose: the first program's loads from its own.
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [](const std::filesystem::path& p, const std::vector<char>& b) {
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
    };
    std::filesystem::path mine = Kept()[0], theirs = Kept()[1];
    const std::vector<char> saved = read(theirs);
    std::filesystem::remove(theirs);
    if (const GLuint p = cache.Load(Vertex, Fragment)) {
        glDeleteProgram(p);
    } else {
        std::swap(mine, theirs);
    }
    write(theirs, saved);
    const std::vector<char> bytes = read(mine);
    ASSERT_GT(bytes.size(), 32u);

    // The first program's file under the second's name: the second key differs.
    write(theirs, bytes);
    EXPECT_EQ(cache.Load(Vertex, other), 0u) << "another program's binary was taken";

    // The first program's file with its payload whole but its stored hash (bytes 24 to 31)
    // changed.
    std::vector<char> rehashed = bytes;
    rehashed[24] ^= 0x01;
    write(mine, rehashed);
    EXPECT_EQ(cache.Load(Vertex, Fragment), 0u) << "a payload whose hash does not match";
    write(mine, bytes);
    const GLuint again = cache.Load(Vertex, Fragment);
    EXPECT_NE(again, 0u) << "the file itself was sound";
    glDeleteProgram(again);
}

}  // namespace
