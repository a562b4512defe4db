// The text lines of a message, whichever line breaks (CR LF, LF, CR) it uses.
#pragma once

#include <QRegularExpression>
#include <QStringList>

inline QStringList MessageLines(const QString& AText)
{
    static const QRegularExpression Break(QStringLiteral("\r\n|\r|\n"));
    return AText.split(Break);
}
