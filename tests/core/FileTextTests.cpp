/*
 * Checks the text helpers: splitting at a separator, splitting into words, and reading and writing
 * whole files byte for byte. The split tests compare against literal lists, while the file test
 * works in a folder of its own, first on a round trip and then on paths that must fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileText.h"
#include "tests/support/ContentRoot.h"

using engine::FileText;
using Strings = std::vector<std::string>;

namespace {

Strings PiecesOf(std::string_view text, char separator) {
    Strings out;
    FileText::Pieces pieces(text, separator);
    // Next hands out a view, so each piece is copied into a string the result owns.
    std::string_view piece;
    while (pieces.Next(piece)) out.emplace_back(piece);
    return out;
}

// The split must read text the way line-by-line reading did: empty pieces between separators
// count, a separator that ends the text adds no empty last piece.
TEST(FileText, PiecesSplitLikeReadingLines) {
    struct Case {
        const char* text;
        char separator;
        Strings pieces;
    };
    // In "a\n\nb\n\n" the second newline closes an empty piece after "a", and the last one closes
    // another after "b" without opening a third.
    const Case cases[] = {
        {"", '\n', {}},
        {"one", '\n', {"one"}},
        {"a\nb", '\n', {"a", "b"}},
        {"a\nb\n", '\n', {"a", "b"}},
        {"a\n\nb\n\n", '\n', {"a", "", "b", ""}},
        {"\n", '\n', {""}},
        {"/a//b/", '/', {"", "a", "", "b"}},
        {"x\r\ny", '\n', {"x\r", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PiecesOf(c.text, c.separator), c.pieces) << c.text;
}

TEST(FileText, WordsSplitOnAnyWhiteSpace) {
    // Quotes do not group words, and a run of white space gives no empty words between.
    EXPECT_EQ(FileText::Words(" \t#pragma  tw_include\r\n\"a b\"\v\f"),
              (Strings{"#pragma", "tw_include", "\"a", "b\""}));
    EXPECT_TRUE(FileText::Words(" \n\t").empty());
}

TEST(FileText, WholeFilesRoundTripAndMissingOnesSaySo) {
    testsupport::ContentRoot root;
    root.Create("filetext");
    const std::string path = root.str() + "/bytes.bin";
    // Bytes a text-mode read would change, and more than one read buffer's worth.
    std::string written("a\r\nb\0c\x1a", 7);
    written += std::string(40000, '\xff');
    ASSERT_TRUE(FileText::WriteAll(path, written.data(), written.size()));

    // Old contents must be replaced, not appended to.
    std::string text = "stale";
    EXPECT_EQ(FileText::ReadAll(path, text), FileText::Read::Ok);
    EXPECT_EQ(text, written);
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(FileText::ReadAll(path, bytes), FileText::Read::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), written);

    EXPECT_EQ(FileText::ReadAll(root.str() + "/missing", text), FileText::Read::CannotOpen);
    EXPECT_TRUE(text.empty());
    // The folder exists but is no file, which is told apart from a missing path.
    EXPECT_EQ(FileText::ReadAll(root.str(), text), FileText::Read::CannotRead);
    // Writing does not create missing folders; the same path works once they are made.
    EXPECT_FALSE(FileText::WriteAll(root.str() + "/no/such/dir/f", "x", 1));
    FileText::MakeDirectories(root.str() + "/no/such/dir");
    EXPECT_TRUE(FileText::WriteAll(root.str() + "/no/such/dir/f", "x", 1));
}

}  // namespace
