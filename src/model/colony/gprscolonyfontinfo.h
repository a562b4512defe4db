// One font size that the GPRS colony offers: a line height in dots and the
// font size that fills it.
#pragma once

#include <QtGlobal>

struct GprsColonyFontInfo
{
    qint32 Height = 0;
    qint32 Size = 0;

    static GprsColonyFontInfo Create(qint32 AHeight, qint32 ASize) { return {AHeight, ASize}; }
    bool operator==(const GprsColonyFontInfo&) const = default;
};
