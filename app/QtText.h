#pragma once
// The one crossing between the core's UTF-8 texts and Qt's strings.

#include <QString>

#include <string>
#include <string_view>

inline QString ToQString(std::string_view AText) {
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

inline std::string FromQString(const QString& AText) {
    const QByteArray utf8 = AText.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
