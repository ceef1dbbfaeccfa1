/*
 * Both directions go through UTF-8, and the fit check chains them into a round trip.
 */
#include "desktop/game_text.h"

#include "state/text.h"

namespace torvinel::client {

QString fromGame(std::string_view cp1252) {
    const std::string utf8 = toUtf8(cp1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toGame(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return toCp1252(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

bool fitsGameText(const QString& text) {
    // A character lost on the way comes back as '?' and no longer matches; a genuine '?' still
    // compares equal.
    return fromGame(toGame(text)) == text;
}

}  // namespace torvinel::client
