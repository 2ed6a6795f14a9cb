// The one shape of a console's command tables: ordered rows, each with an example line
// that reaches it, its test, its effect, and what the command reference says of it. The
// first row whose test holds decides a line, so the order of the rows is the order of
// matching. Rows are numbered from 1 in every table; kNoRow means no row decides.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace parlek {

inline constexpr int kNoRow = 0;

// `Subject` is what a row's test reads (the entered line, or the line with what the
// console compares it with); `Run` is the effect's function pointer type, whatever its
// console needs it to return.
template <class Subject, class Run>
struct CommandRow {
    using Line = Subject;

    // A whole entered line, prompt included, that this row decides.
    std::string_view example;
    bool (*matches)(Subject line);
    Run run;
    // What to type (<...> marks a value) and what it does, as the command reference shows.
    std::string_view syntax;
    std::string_view meaning;
};

// A row without its effect: what the command reference shows and the table tests walk.
struct RowText {
    std::string_view example;
    std::string_view syntax;
    std::string_view meaning;
};

// A table without its effects; rows[n - 1] is row n.
struct TableText {
    std::string_view name;
    std::vector<RowText> rows;
};

// Which row of which of its console's tables decides a line.
struct RowRef {
    std::string_view table;
    int row = kNoRow;
    bool operator==(const RowRef&) const = default;
};

template <class Row>
class CommandTable {
  public:
    using Line = typename Row::Line;
    // Refuses a line before any row is tried.
    using Refusal = bool (*)(Line line);

    constexpr CommandTable(std::string_view name, std::span<const Row> rows,
                           Refusal refuses = nullptr)
        : name_(name), rows_(rows), refuses_(refuses) {}

    constexpr std::string_view name() const { return name_; }
    constexpr int size() const { return static_cast<int>(rows_.size()); }

    // The first row whose test holds; kNoRow when the line is refused or none holds.
    int rowFor(Line line) const {
        if (refuses_ != nullptr && refuses_(line)) return kNoRow;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].matches(line)) return static_cast<int>(i) + 1;
        }
        return kNoRow;
    }

    // Row `number`, counted from 1.
    const Row& row(int number) const { return rows_[static_cast<std::size_t>(number - 1)]; }

    TableText text() const {
        TableText out{name_, {}};
        out.rows.reserve(rows_.size());
        for (const Row& r : rows_) out.rows.push_back({r.example, r.syntax, r.meaning});
        return out;
    }

  private:
    std::string_view name_;
    std::span<const Row> rows_;
    Refusal refuses_;
};

// Both interpreters refuse a line holding "..", ". " or " ." before any of their rows.
inline bool strayDot(std::string_view line) {
    return line.find("..") != std::string_view::npos || line.find(". ") != std::string_view::npos ||
           line.find(" .") != std::string_view::npos;
}

}  // namespace parlek
