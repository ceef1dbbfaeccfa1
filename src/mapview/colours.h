#pragma once
// The colour table of the map and the charts: the players' colours 1-12 (1, black, also
// serves for the own curve and the comparison curves) and the colour settings
// (GridColor and the symbol colours) by number.

#include <QColor>

namespace torvinel::mapview {

// Colour 1-12 of the table; black for any other number.
QColor colourOf(int number);

}  // namespace torvinel::mapview
