// Key handling of the three console boxes.
// (Skeleton: the line-discipline work fills this in.)
#pragma once

namespace parlek {

// Per-run key state of the consoles (counters, prompt tails, history positions).
struct ConsoleKeys {};

}  // namespace parlek
