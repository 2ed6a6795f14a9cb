// The faces the windows share.
#pragma once

#include <QFont>

namespace parlek {

// Fixed pitch with Chinese in it, so that console displays and tables line up in
// columns whatever language a line is in.
QFont fixedFont(int pixelSize = 12);

// Canvas labels: one face and size, whatever else the canvas has painted before.
QFont labelFont();

}  // namespace parlek
