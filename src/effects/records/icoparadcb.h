// The card record of one element picture (icon) of a dynamic text or
// dynamic background: 8 bytes, DotsOffset (int32, filled in when the file is
// written), Width and Height in dots (int16).
#pragma once

#include <QList>
#include <QtGlobal>

struct ICOPARADCB
{
    qint32 DotsOffset = 0;
    qint16 Width = 0;
    qint16 Height = 0;

    static constexpr ICOPARADCB Create(int AWidth, int AHeight)
    {
        ICOPARADCB R;
        R.Width = qint16(AWidth);
        R.Height = qint16(AHeight);
        return R;
    }
    constexpr bool operator==(const ICOPARADCB& Other) const = default;
};

using TIcoParaList = QList<ICOPARADCB>;
