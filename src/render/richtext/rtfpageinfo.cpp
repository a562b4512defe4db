/*
 * Copies a page record field by field, since the type's own copying is deleted; an unrendered
 * source leaves this page's image in place.
 */
#include "render/richtext/rtfpageinfo.h"

void TRtfPageInfo::Assign(const TRtfPageInfo& Source)
{
    Number = Source.Number;
    StartPos = Source.StartPos;
    EndPos = Source.EndPos;
    Height = Source.Height;
    Width = Source.Width;
    VertAlignment = Source.VertAlignment;
    UseMaxHeight = Source.UseMaxHeight;
    if (!Source.Image.isNull())
        Image = Source.Image;
}
