// The card record of one step of an element's track: 8 bytes, IconIndex
// (int16, the picture shown, -1 none), DeltaX and DeltaY (signed bytes, the
// move), Flag and Reserved (bytes), Count (int16, repeats).
#pragma once

#include <QList>
#include <QtGlobal>

struct LOCUSPARADCB
{
    qint16 IconIndex = 0;
    qint8 DeltaX = 0;
    qint8 DeltaY = 0;
    quint8 Flag = 0;
    quint8 Reserved = 0;
    qint16 Count = 0;

    // A step showing AIconIndex; every other field 0.
    static constexpr LOCUSPARADCB Create(int AIconIndex)
    {
        LOCUSPARADCB R;
        R.IconIndex = qint16(AIconIndex);
        return R;
    }
    void CopyTo(LOCUSPARADCB& AOther) const { AOther = *this; }
    constexpr bool operator==(const LOCUSPARADCB& Other) const = default;
};

using TLocusParaList = QList<LOCUSPARADCB>;
