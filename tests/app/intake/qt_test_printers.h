// GoogleTest printers for the Qt values the intake tests compare, so that a failure shows
// text instead of bytes. Found by argument-dependent lookup: Qt's types live in the global
// namespace.
#pragma once

#include <QSize>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}
