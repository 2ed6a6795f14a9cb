// The text of one console box: lines joined by CR LF, the caret kept at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlek {

class Screen {
  public:
    static constexpr std::string_view kBreak = "\r\n";

    const std::string& text() const { return text_; }
    // "The whole text becomes X."
    void setText(std::string_view text) { text_.assign(text); }
    void clear() { text_.clear(); }

    // Typed characters and printed prompts go in at the caret, which stays at the end.
    void insert(std::string_view s) { text_.append(s); }
    // Enter.
    void enter() { text_.append(kBreak); }
    // A message or display line: on a line of its own, the caret after it.
    void appendLine(std::string_view s);
    void appendLines(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) appendLine(l);
    }

    // Lines split at CR LF; an empty last line after a final break is not counted.
    int lineCount() const;
    // Empty outside the box.
    std::string line(int index) const;
    // line(lineCount() - 1), found from the end: every key asks for it, and a long
    // session's screen holds hundreds of KB.
    std::string lastLine() const;
    std::vector<std::string> lines() const;
    // Replaces the last counted line (Tab completion, erasing the last character).
    void setLastLine(std::string_view s);

  private:
    std::string text_;
};

}  // namespace parlek
