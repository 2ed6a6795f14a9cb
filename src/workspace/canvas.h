// The canvas model: items, positions, visibility, cabling, annotations, labels.
// (Skeleton: the canvas work fills this in.)
#pragma once

namespace parlek {

struct Canvas {};

}  // namespace parlek
