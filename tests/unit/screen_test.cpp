/*
 * Tests Screen, a console text buffer whose lines are split by CRLF, LF or CR. A single line break
 * at the end of the text does not open a counted line. insert writes at the end, enter ends the
 * line, appendLine adds a line as a text box would, and setLastLine replaces the last counted
 * line. lines, line, lastLine and lineCount must all agree on the same split.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

namespace parlek {
namespace {

TEST(Screen, EnteredLineStaysTheLastCountedLine) {
    Screen s;
    s.insert("<Quidway>system");
    // The break enter writes leaves the count at 1: the entered line is still the last one.
    s.enter();
    EXPECT_EQ(s.lineCount(), 1);
    EXPECT_EQ(s.lastLine(), "<Quidway>system");
    // The text already ends in a break, so appendLine adds its line directly, and insert then
    // writes the prompt after that line's break.
    s.appendLine("Enter system view, return user view with Ctrl+Z.");
    s.insert("[Quidway]");
    EXPECT_EQ(s.lines(), (std::vector<std::string>{
                             "<Quidway>system", "Enter system view, return user view with Ctrl+Z.",
                             "[Quidway]"}));
    EXPECT_EQ(s.text(),
              "<Quidway>system\r\nEnter system view, return user view with Ctrl+Z.\r\n[Quidway]");
}

// appendLine adds the text plus a break when the text is empty or ends in a break. Otherwise it
// adds a break and then the text: "a"+"x" gives "a\r\nx".
TEST(Screen, AppendLineActsAsATextBoxAddsALine) {
    struct Case {
        const char* before;
        const char* appended;
        const char* after;
    } cases[] = {
        {"", "x", "x\r\n"}, {"a\r\n", "x", "a\r\nx\r\n"}, {"a", "x", "a\r\nx"}, {"a", "", "a\r\n"},
        {"", "", "\r\n"},   {"a\r\n", "", "a\r\n\r\n"},
    };
    for (const auto& c : cases) {
        Screen s;
        s.setText(c.before);
        s.appendLine(c.appended);
        EXPECT_EQ(s.text(), c.after) << c.before << "+" << c.appended;
    }
}

// A lone "\r\n" is one empty line, and "a\r\n\r\n" is two lines.
TEST(Screen, LineCountIgnoresOnlyTheEmptyLineAfterAFinalBreak) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\n\r\n", 2}, {"\r\n", 1}, {"a\r\nb", 2}};
    for (const auto& c : cases) {
        Screen s;
        s.setText(c.text);
        EXPECT_EQ(s.lineCount(), c.count) << c.text;
        EXPECT_EQ(static_cast<int>(s.lines().size()), c.count) << c.text;
    }
    Screen s;
    s.setText("a\r\nb");
    // Out-of-range indexes, negative or past the end, read as an empty string.
    EXPECT_EQ(s.line(-1), "");
    EXPECT_EQ(s.line(2), "");
    EXPECT_EQ(s.line(1), "b");
}

// The final break of "one\r\ntwo\r\n" survives the replacement, and an empty screen gains the
// line.
TEST(Screen, SetLastLineReplacesOnlyThatLine) {
    Screen s;
    s.setText("one\r\n<Quidway>dis");
    s.setLastLine("<Quidway>display");
    EXPECT_EQ(s.text(), "one\r\n<Quidway>display");
    s.setText("one\r\ntwo\r\n");
    s.setLastLine("2");
    EXPECT_EQ(s.text(), "one\r\n2\r\n");
    s.clear();
    s.setLastLine("x");
    EXPECT_EQ(s.text(), "x");
}

// The last line is found from the end of the text; it must be the line the counting
// from the start gives, whatever the shape of the text.
TEST(Screen, LastLineFromTheEndIsTheLastCountedLine) {
    // Mixed separators and CR before CRLF test that the search from the end splits the way the
    // forward count does.
    for (const char* text : {"", "a", "a\r\n", "\r\n", "\r\n\r\n", "a\r\n\r\n", "a\r\nb", "a\r\r\n",
                             "a\r", "\n", "a\nb\r\nc\rd", "一\r\n二\r\n三"}) {
        Screen s;
        s.setText(text);
        const std::vector<std::string> lines = s.lines();
        EXPECT_EQ(s.lastLine(), lines.empty() ? "" : lines.back()) << text;
        // For empty text this reads line(-1), which is "".
        EXPECT_EQ(s.lastLine(), s.line(s.lineCount() - 1)) << text;
        // Replacing it keeps every other line and the final break, if any.
        std::vector<std::string> expected = lines;
        // An empty screen has no line to replace, so setLastLine is expected to create one.
        if (expected.empty()) expected.emplace_back();
        expected.back() = "X";
        s.setLastLine("X");
        EXPECT_EQ(s.lines(), expected) << text;
        // The new size is the old size minus the old last line plus one for "X". For "a\r\n" that
        // is 3 - 1 + 1 = 3, giving "X\r\n".
        EXPECT_EQ(s.text().size(),
                  std::string(text).size() - (lines.empty() ? 0 : lines.back().size()) + 1)
            << text;
    }
}

}  // namespace
}  // namespace parlek
