#pragma once
// Game text is Windows-1252 bytes inside; Qt strings are UTF-16. These two convert at Qt's edge.

#include <QString>
#include <string>
#include <string_view>

namespace torvinel::client {

// Game text (Windows-1252) for a widget.
QString fromGame(std::string_view cp1252);
// A widget's text as game text; a character Windows-1252 cannot hold becomes '?'.
std::string toGame(const QString& text);
// True when every character of text has a Windows-1252 byte.
bool fitsGameText(const QString& text);

}  // namespace torvinel::client
