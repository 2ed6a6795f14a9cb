#include "console/screen.h"

#include <utility>

namespace parlek {

namespace {
bool endsWithBreak(const std::string& t) {
    return t.size() >= 2 && t.compare(t.size() - 2, 2, Screen::kBreak) == 0;
}
}  // namespace

// As a text box adds a line: after a final break (or into an empty box) the line and a
// break; after an unfinished line a break and the line, leaving the caret on it.
void Screen::appendLine(std::string_view s) {
    if (text_.empty() || endsWithBreak(text_)) {
        text_.append(s);
        text_.append(kBreak);
    } else {
        text_.append(kBreak);
        text_.append(s);
    }
}

std::vector<std::string> Screen::lines() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text_.size()) {
        const auto p = text_.find(kBreak, start);
        if (p == std::string::npos) {
            out.push_back(text_.substr(start));
            return out;
        }
        out.push_back(text_.substr(start, p - start));
        start = p + kBreak.size();
    }
    return out;
}

int Screen::lineCount() const {
    if (text_.empty()) return 0;
    int count = 1;
    for (std::size_t p = text_.find(kBreak); p != std::string::npos;
         p = text_.find(kBreak, p + 2)) {
        ++count;
    }
    return endsWithBreak(text_) ? count - 1 : count;
}

std::string Screen::line(int index) const {
    if (index < 0) return {};
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const auto p = text_.find(kBreak, start);
        if (p == std::string::npos) return {};
        start = p + kBreak.size();
    }
    if (start >= text_.size()) return {};
    const auto end = text_.find(kBreak, start);
    return text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

namespace {
// Where the last counted line starts and how long it is.
std::pair<std::size_t, std::size_t> lastLineSpan(const std::string& t) {
    const std::size_t end = endsWithBreak(t) ? t.size() - Screen::kBreak.size() : t.size();
    const auto p = std::string_view(t).substr(0, end).rfind(Screen::kBreak);
    const std::size_t start = p == std::string_view::npos ? 0 : p + Screen::kBreak.size();
    return {start, end - start};
}
}  // namespace

std::string Screen::lastLine() const {
    const auto [start, length] = lastLineSpan(text_);
    return text_.substr(start, length);
}

void Screen::setLastLine(std::string_view s) {
    const auto [start, length] = lastLineSpan(text_);
    text_.replace(start, length, s);
}

}  // namespace parlek
