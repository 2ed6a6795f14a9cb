// The toolbar's pictures: our own SVG drawings, kept in the program's resources.
#pragma once

#include <QIcon>
#include <QString>

namespace parlek {

// The icon drawn in icons/NAME.svg, rendered sharp at the usual sizes; a null icon
// when there is no such drawing.
QIcon toolIcon(const QString& name);

}  // namespace parlek
