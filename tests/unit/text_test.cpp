/*
 * Checks the string helpers in model/text.h: splitting at the first blank, trimming, strict
 * decimal parsing, and case-insensitive comparison and hashing that fold ASCII only.
 */
#include "model/text.h"

#include <gtest/gtest.h>

namespace parlek {
namespace {

// kl drops everything up to the first blank and trims the rest, so "sysname  my router " gives "my
// router", and "trailing " gives an empty string.
TEST(Text, KlTakesTextAfterFirstBlankTrimmed) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ip address 10.1.1.1 24", "address 10.1.1.1 24"},
        {"sysname  my router ", "my router"},
        {"  word  ", "word"},
        {"word", "word"},
        {"", ""},
        {"trailing ", ""},
        {"a\tb c", "c"},  // only a blank separates; tabs are trimmed, not split on
    };
    for (const auto& c : cases) EXPECT_EQ(kl(c.in), c.out) << c.in;
}

// With no blank, beforeBlank is empty and afterBlank is the whole text; only the first blank
// splits, so "a  b " keeps " b ".
TEST(Text, BeforeAndAfterBlankFollowMissingBlankConvention) {
    EXPECT_EQ(beforeBlank("10.0.0.1 255.0.0.0"), "10.0.0.1");
    EXPECT_EQ(afterBlank("10.0.0.1 255.0.0.0"), "255.0.0.0");
    EXPECT_EQ(beforeBlank("10.0.0.1"), "");
    EXPECT_EQ(afterBlank("10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(afterBlank("a  b "), " b ");
}

TEST(Text, TrimRemovesControlCharactersToo) {
    EXPECT_EQ(trim("\r\n\t x y \x01"), "x y");
    EXPECT_EQ(trim(" \t "), "");
}

TEST(Text, ParseIntAcceptsOnlyWholeDecimalNumbers) {
    struct Case {
        const char* in;
        bool ok;
        long long value;
    } cases[] = {{"0", true, 0},     {"155", true, 155},
                 {"-12", true, -12}, {"+7", true, 7},
                 {"", false, 0},     {"12x", false, 0},
                 {" 1", false, 0},   {"+-1", false, 0},
                 {"-", false, 0},    {"99999999999999999999", false, 0}};
    for (const auto& c : cases) {
        // Preset so that a success which left v untouched would fail the value check.
        long long v = -999;
        EXPECT_EQ(parseInt(c.in, v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.in;
        }
    }
}

TEST(Text, NoCaseComparisonFoldsAsciiOnly) {
    EXPECT_TRUE(equalsNoCase("ROf", "ROF"));
    EXPECT_TRUE(equalsNoCase("成绩", "成绩"));
    EXPECT_FALSE(equalsNoCase("ROA", "ROB"));
    EXPECT_EQ(hashNoCase("RoAf0 IP"), hashNoCase("ROAf0 ip"));
}

}  // namespace
}  // namespace parlek
