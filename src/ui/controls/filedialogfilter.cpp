/*
 * Converts a filter from the language file's "text|patterns|..." form to Qt's "text (p1 p2);;..."
 * form. Each caption and pattern pair is handled in turn: patterns are split on ";", each is added
 * trimmed and lower-cased without duplicates, and a caption's own trailing "(…)" is removed before
 * Qt's parenthesised list is appended.
 */
#include "ui/controls/filedialogfilter.h"

#include <QStringList>

QString FileDialogFilter::FromLanguageFilter(const QString& AFilter)
{
    const QStringList Parts = AFilter.split(QLatin1Char('|'));
    QStringList Filters;
    // Walks the parts in pairs; an odd last part, a caption with no patterns after it, is dropped.
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QStringList Patterns;
        for (const QString& Pattern : Parts.at(I + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Trimmed and lower-cased forms are both added in that order, each once; e.g.
            // "*.RTF;*.rtf" gives "*.RTF *.rtf".
            for (const QString& Variant : {Pattern.trimmed(), Pattern.trimmed().toLower()}) {
                if (!Variant.isEmpty() && !Patterns.contains(Variant))
                    Patterns << Variant;
            }
        }
        QString Caption = Parts.at(I).trimmed();
        const qsizetype Open = Caption.lastIndexOf(QLatin1Char('('));
        // Cut only when "(" is not the first character and the caption ends in ")"; e.g.
        // "RTF文件(*.rtf)" becomes "RTF文件".
        if (Open > 0 && Caption.endsWith(QLatin1Char(')')))
            Caption = Caption.left(Open).trimmed();
        Filters << Caption + QStringLiteral(" (") + Patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return Filters.join(QStringLiteral(";;"));
}
