#pragma once
// The statistic charts: the course of one quantity of the realm (or, for the game master, of
// every realm) over the rounds, drawn on any QPainter from a model loaded beforehand.

#include <QFont>
#include <QSize>
#include <QString>

#include "mapview/statistics_values.h"

class QPainter;

namespace torvinel::mapview {

// The title of chart type 1-12 as the chart shows it; empty for any other type.
QString chartTitle(int type);

// "Arial" with a character cell `height` pixels high and characters `width` pixels wide on
// average: the charts' fonts are given by cell and width, not by point size.
QFont cellFont(int height, int width);

// Draws chart type 1-12 of the model into a surface of area.width() × area.height() pixels
// from the painter's origin: grid in colourOf(gridColor), title, value and round labels,
// one curve per realm and, on a player's client, the comparison curves. The background is
// the caller's. Reads no file and reports nothing; the painter's state is restored.
void drawStatistics(QPainter& painter, const StatisticsModel& model, int type, QSize area, int gridColor);

}  // namespace torvinel::mapview
