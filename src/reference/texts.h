// The fixed texts of the tabbed reference windows: the usage notes (TForm8) and the
// theory texts (TForm9), one page per tab; and the short notes "使用说明1" shows in the
// help window.
#pragma once

#include <span>
#include <string_view>

namespace parlek {

struct TextPage {
    std::string_view title;  // tab caption
    std::string_view text;   // lines joined by "\n"
};

std::span<const TextPage> usageNotePages();
std::span<const TextPage> theoryPages();
// The notes of "使用说明1", lines joined by "\n".
std::string_view shortUsageNotes();

}  // namespace parlek
