// One laid-out page of rich text: its character range, the size of its
// content and, once rendered, the cached page image.
#pragma once

#include "render/richtext/vertalignment.h"

#include <QImage>

class TRtfPageInfo
{
public:
    qint32 Number = 0;   // 1-based page number
    qint32 StartPos = 0; // first character of the page
    qint32 EndPos = 0;   // one past the page's last character
    qint32 Height = 0;   // content height, pixels
    qint32 Width = 0;    // content width, pixels
    TVertAlignment VertAlignment = vaTop; // applied when the page is drawn
    // Alignment offsets use the tallest page of the layout instead of this one.
    bool UseMaxHeight = false;
    // The rendered page (24-bit RGB, page width x page height); null until rendered.
    QImage Image;

    TRtfPageInfo() = default;
    TRtfPageInfo(const TRtfPageInfo&) = delete;
    TRtfPageInfo& operator=(const TRtfPageInfo&) = delete;

    // Copies the numbers and both flags; takes Source's image (shared) when
    // it has one and keeps its own otherwise.
    void Assign(const TRtfPageInfo& Source);
};
