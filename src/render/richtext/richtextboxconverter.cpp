#include "render/richtext/richtextboxconverter.h"

#include "common/colour/ledcolorpicker.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "render/richtext/signolerichedit.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// A page that could not be drawn this time; the message says why.
class EPageDrawError : public ELedException
{
public:
    using ELedException::ELedException;
};

constexpr QRgb Black = 0xFF000000u;

int CeilDiv(qint64 A, qint64 B)
{
    return int((A + B - 1) / B);
}

QColor ToQColor(TColor Color)
{
    return QColor::fromRgba(TLedColor::Create(Color).GetArgb());
}

// A page picture (24-bit RGB, Width x Height, black) showing Rows rows of
// the work picture Picture (32-bit, or converted) from row SourceTop on, at
// row DestTop, from its column SourceLeft on.
QImage PageFromRows(const QImage& Picture, int Width, int Height, int SourceTop, int DestTop, int Rows,
                    int SourceLeft = 0)
{
    const bool Dots32 = Picture.format() == QImage::Format_RGB32 || Picture.format() == QImage::Format_ARGB32;
    const QImage Work = Dots32 || Picture.isNull() ? Picture : Picture.convertToFormat(QImage::Format_RGB32);
    QImage Page(Width, Height, QImage::Format_RGB888);
    if (Page.isNull())
        return Page;
    // Only the rows nothing is copied into are cleared.
    const int First = qMax(DestTop, qMax(0, DestTop - SourceTop));
    const int Last = std::min({DestTop + Rows, Height, DestTop + Work.height() - SourceTop});
    const int Columns = qMax(0, qMin(Width, Work.width() - SourceLeft));
    for (int Y = 0; Y < Height; ++Y) {
        uchar* Dest = Page.scanLine(Y);
        if (Y < First || Y >= Last || Columns <= 0) {
            memset(Dest, 0, size_t(Width) * 3);
            continue;
        }
        const QRgb* Source =
            reinterpret_cast<const QRgb*>(Work.constScanLine(Y - DestTop + SourceTop)) + SourceLeft;
        for (int X = 0; X < Columns; ++X) {
            const QRgb Dot = Source[X];
            Dest[3 * X] = uchar(qRed(Dot));
            Dest[3 * X + 1] = uchar(qGreen(Dot));
            Dest[3 * X + 2] = uchar(qBlue(Dot));
        }
        if (Columns < Width)
            memset(Dest + 3 * Columns, 0, size_t(Width - Columns) * 3);
    }
    return Page;
}

// Text moved up by Shift rows (down for a negative Shift) on black.
void ShiftRows(QImage& Bitmap, int Shift)
{
    if (Shift == 0 || Bitmap.isNull())
        return;
    if (Bitmap.format() != QImage::Format_RGB32) {
        QImage Shifted(Bitmap.size(), Bitmap.format());
        Shifted.fill(Black);
        QPainter Painter(&Shifted);
        Painter.drawImage(QPoint(0, -Shift), Bitmap);
        Painter.end();
        Bitmap = Shifted;
        return;
    }
    // Opaque dots: the rows move in place (no second picture), and the rows
    // left behind turn black.
    const int Height = Bitmap.height();
    const size_t RowBytes = size_t(Bitmap.width()) * sizeof(QRgb);
    const auto BlackRow = [&](int Y) {
        QRgb* Row = reinterpret_cast<QRgb*>(Bitmap.scanLine(Y));
        std::fill(Row, Row + Bitmap.width(), Black);
    };
    if (Shift >= Height || -Shift >= Height) {
        Bitmap.fill(Black);
    } else if (Shift > 0) {
        for (int Y = 0; Y < Height - Shift; ++Y)
            memcpy(Bitmap.scanLine(Y), Bitmap.constScanLine(Y + Shift), RowBytes);
        for (int Y = Height - Shift; Y < Height; ++Y)
            BlackRow(Y);
    } else {
        for (int Y = Height - 1; Y >= -Shift; --Y)
            memcpy(Bitmap.scanLine(Y), Bitmap.constScanLine(Y + Shift), RowBytes);
        for (int Y = 0; Y < -Shift; ++Y)
            BlackRow(Y);
    }
}

qint64 FloorDiv(qint64 A, qint64 B)
{
    return A >= 0 ? A / B : -((-A + B - 1) / B);
}

// The content grows by 2V rows (V > 0, cut evenly at top and bottom) or
// shrinks by 2|V| rows (V < 0, centred); the picture keeps its size.
void StretchVertically(QImage& Bitmap, int V)
{
    if (V == 0 || Bitmap.isNull())
        return;
    const int Height = Bitmap.height();
    const int Stretched = Height + 2 * V;
    if (Stretched <= 0) {
        Bitmap.fill(Black);
        return;
    }
    const QImage Scaled = Bitmap.scaled(Bitmap.width(), Stretched, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Bitmap.fill(Black);
    QPainter Painter(&Bitmap);
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (V > 0)
        Painter.drawImage(QPoint(0, 0), Scaled, QRect(0, V, Scaled.width(), Height));
    else
        Painter.drawImage(QPoint(0, -V), Scaled);
}

// Overlay laid onto Bitmap (both 32-bit) with its top-left corner at At:
// black dots of Overlay are transparent, every other dot replaces Bitmap's.
void DrawOverBlackTransparent(QImage& Bitmap, const QImage& Overlay, const QPoint& At)
{
    const QRect Area = QRect(At, Overlay.size()).intersected(Bitmap.rect());
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        QRgb* Dest = reinterpret_cast<QRgb*>(Bitmap.scanLine(Y));
        const QRgb* Source = reinterpret_cast<const QRgb*>(Overlay.constScanLine(Y - At.y()));
        for (int X = Area.left(); X <= Area.right(); ++X)
            if ((Source[X - At.x()] & 0x00FFFFFFu) != 0)
                Dest[X] = Source[X - At.x()];
    }
}

} // namespace

namespace {

// Truncated toward zero, saturated at the 32-bit range.
int TruncToInt32(double Value)
{
    return int(std::trunc(qBound(double(INT_MIN), Value, double(INT_MAX))));
}

} // namespace

int TRichTextBoxConverter::PixelsToTwips(int Pixels, float ADpi)
{
    if (!(ADpi > 0))
        return 0;
    return TruncToInt32(double(Pixels) * 1440.0 / double(ADpi));
}

int TRichTextBoxConverter::TwipsToPixels(int Twips, float ADpi)
{
    if (!(ADpi > 0))
        return 0;
    return TruncToInt32(double(Twips) * double(ADpi) / 1440.0);
}

void TRichTextBoxConverter::ClearFormatCache()
{
    FSource = nullptr;
    FSegmentHeights.clear();
    FSingleLine.reset();
    FMultiLine.reset();
}

int TRichTextBoxConverter::GetMaxPageHeight() const
{
    int Result = 0;
    for (const TRtfPageInfo* Page : Pages)
        if (Page)
            Result = qMax(Result, Page->Height);
    return Result;
}

const TRichTextFormatter& TRichTextBoxConverter::Formatter(const TSignOleRichEdit& Edit, bool SingleLine)
{
    if (FSource != &Edit)
        ClearFormatCache();
    FSource = &Edit;
    std::unique_ptr<TRichTextFormatter>& Snapshot = SingleLine ? FSingleLine : FMultiLine;
    if (!Snapshot)
        Snapshot = std::make_unique<TRichTextFormatter>(*Edit.Document(), Edit.FontColor(), SingleLine);
    return *Snapshot;
}

void TRichTextBoxConverter::CheckAlignment(TVertAlignment VertAlignment)
{
    if (VertAlignment != vaTop && VertAlignment != vaCenter && VertAlignment != vaBottom)
        throw ELedException(QStringLiteral("TextVerticalAlignment不存在的值。"));
}

TRichTextBoxConverter::TFormatRange TRichTextBoxConverter::BuildFormatRange(int BitmapWidth, int BitmapHeight,
                                                                            float ADpi, int StartPos, int EndPos,
                                                                            const TRtfPageInfo* PageInfo) const
{
    int Y = 0;
    if (PageInfo) {
        CheckAlignment(PageInfo->VertAlignment);
        const int Content = PageInfo->UseMaxHeight ? GetMaxPageHeight() : PageInfo->Height;
        if (PageInfo->VertAlignment == vaCenter)
            Y = (BitmapHeight - Content) / 2;
        else if (PageInfo->VertAlignment == vaBottom)
            Y = BitmapHeight - Content;
    }
    TFormatRange Range;
    Range.StartPos = StartPos;
    Range.EndPos = EndPos;
    Range.Left = 0;
    Range.Top = PixelsToTwips(Y, ADpi);
    Range.Right = PixelsToTwips(BitmapWidth, ADpi);
    Range.Bottom = PixelsToTwips(BitmapHeight, ADpi);
    return Range;
}

TRichTextFormatter::TResult
TRichTextBoxConverter::FormatRange(const TRichTextFormatter& Formatter, TFormatRange& Range, QImage* Target,
                                   const QList<TRichTextFormatter::TColorOverride>& Overrides) const
{
    const int Width = TwipsToPixels(Range.Right - Range.Left, Dpi);
    const int Top = TwipsToPixels(Range.Top, Dpi);
    const int Left = TwipsToPixels(Range.Left, Dpi);
    const int Height = TwipsToPixels(Range.Bottom, Dpi) - Top;
    TRichTextFormatter::TResult Result;
    if (Target) {
        QPainter Painter;
        if (!Painter.begin(Target))
            throw EPageDrawError(QStringLiteral("no painter for a %1 x %2 picture").arg(Target->width()).arg(Target->height()));
        Result = Formatter.Draw(Painter, QPoint(Left, Top), Range.StartPos, Range.EndPos, Width, Height, Overrides);
    } else {
        Result = Formatter.Format(Range.StartPos, Range.EndPos, Width, Height);
    }
    // The rectangle comes back with the bottom of the formatted text.
    Range.Bottom = Range.Top + PixelsToTwips(Result.Height, Dpi);
    return Result;
}

int TRichTextBoxConverter::MeasureTextWidth(const TSignOleRichEdit& Edit, int Width, int Height, int StartPos,
                                            int EndPos)
{
    ClearFormatCache();
    return Formatter(Edit, true).MeasureWidth(StartPos, EndPos);
}

// --- layout ----------------------------------------------------------------

int TRichTextBoxConverter::LayoutPages(const TSignOleRichEdit& Edit, int Width, int Height, bool SingleLine,
                                       bool Continuous, int& Extra)
{
    if (Width <= 0 || Height <= 0)
        return 0;
    if (!KeepPages) {
        Pages.Clear();
        ClearFormatCache(); // a new layout sees the document as it is now
    }
    const TRichTextFormatter& Text = Formatter(Edit, SingleLine);
    int Count = 0;

    // The work bitmap's rectangle: one line high for single-line text.
    const TFormatRange Whole = BuildFormatRange(Width, SingleLine ? 1 : Height, Dpi, 0, -1, nullptr);
    int Start = 0;
    int MaxHeight = 0;
    // Every step takes at least one character, so the text ends the loop.
    for (int Step = 0; Step <= Text.Length() + 1; ++Step) {
        TFormatRange Range = Whole;
        Range.StartPos = Start;
        const int Next = FormatRange(Text, Range, nullptr, {}).Next;
        if (Next <= Start)
            break;
        ++Count;
        if (KeepPages) {
            if (!Pages.IsEmpty() && Pages.Last()->EndPos <= Next)
                break;
        } else {
            auto* Page = new TRtfPageInfo;
            Page->Number = Count;
            Page->Width = TwipsToPixels(Range.Right - Range.Left, Dpi);
            Page->Height = TwipsToPixels(Range.Bottom - Range.Top, Dpi);
            Page->StartPos = Start;
            Page->EndPos = Next;
            Page->UseMaxHeight = SingleLine;
            MaxHeight = qMax(MaxHeight, Page->Height);
            Pages.Add(Page);
        }
        Start = Next;
    }
    // Single-line text is drawn from its unwrapped line: the lines of this
    // width were only counted.
    if (SingleLine)
        Text.ForgetLayouts(Width);
    int Result = KeepPages ? Count : Pages.Count();

    if (!Continuous) {
        Extra = SingleLine ? 0 : Height;
        return Result;
    }

    int Total = 0;
    if (SingleLine) {
        // One strip of the whole line, cut into region-wide pages.
        Total = Text.MeasureWidth(0, Text.Length());
        TextWidth = Total;
        Total += 2 * HorizontalDraw;
        Result = Total > 0 ? CeilDiv(Total, Width) : 0;
        LinePageCount = Result;
    } else {
        // One strip of the whole text, cut into region-high pages. Its height
        // is the smallest at which every line fits: the height of all lines.
        if (Text.Length() > 0)
            Total = Text.Format(0, -1, Width, TRichTextFormatter::Unlimited).Height;
        Result = CeilDiv(Total, Height);
    }
    if (KeepPages)
        return Result;

    Pages.Clear();
    for (int I = 1; I <= Result; ++I) {
        auto* Page = new TRtfPageInfo;
        Page->Number = I;
        Page->Width = Width;
        Page->Height = SingleLine ? MaxHeight : Height;
        Page->StartPos = 0;
        Page->EndPos = Text.Length();
        Page->UseMaxHeight = SingleLine;
        Pages.Add(Page);
    }
    if (Extra == 0) {
        if (SingleLine) {
            if (Total % Width != 0 && !Pages.IsEmpty()) {
                Pages.Last()->Width = Total % Width;
                Extra = Width - Total % Width;
            } else {
                Extra = 0;
            }
        } else {
            if (Total % Height != 0 && !Pages.IsEmpty()) {
                Pages.Last()->Height = Total % Height;
                Extra = Total % Height;
            } else {
                Extra = Height;
            }
        }
    }
    return Result;
}

void TRichTextBoxConverter::AppendCopiesOfFirstPage(int Count)
{
    for (int I = 0; I < Count && !Pages.IsEmpty(); ++I) {
        auto* Page = new TRtfPageInfo;
        Page->Assign(*Pages.First());
        Pages.Add(Page);
    }
}

int TRichTextBoxConverter::LayoutLine(const TSignOleRichEdit& Edit, int Width, int Height, bool Continuous,
                                      int& Extra)
{
    const int Lines = LayoutPages(Edit, Width, Height, true, Continuous, Extra);
    if (Lines == 0) {
        // No text (or no page size): one blank page, and nothing of an
        // earlier layout is left behind.
        Pages.Clear();
        auto* Page = new TRtfPageInfo;
        Page->Number = 1;
        Page->Width = Width;
        Page->Height = Height;
        Page->UseMaxHeight = true;
        Pages.Add(Page);
        TextWidth = 0;
        LinePageCount = 1;
        return 1;
    }
    if (Continuous)
        return Lines;

    const TRichTextFormatter& Text = Formatter(Edit, true);
    const int Natural = Text.MeasureWidth(0, Text.Length());
    KeepPages = true;
    // The smallest multiple of Width at which the whole text is one line.
    // Paragraph breaks are laid as blanks, so a wide enough line always
    // holds the text; the bounds only guard the loops.
    int Dummy = 0;
    const auto LinesAt = [&](qint64 W) {
        return W > 0 && W < TRichTextFormatter::Unlimited ? LayoutPages(Edit, int(W), Height, true, false, Dummy) : 1;
    };
    // Whether the text is one line at W: from the line's width when that
    // tells, else by laying it out at W.
    const auto OneLineAt = [&](qint64 W) {
        const int Fits = W > 0 && W < TRichTextFormatter::Unlimited ? Text.FitsOnOneLine(int(W)) : -1;
        return Fits >= 0 ? Fits == 1 : LinesAt(W) == 1;
    };
    // The search starts at the drawn width of the line rather than at one
    // page per wrapped line: the same smallest width, found in a few steps.
    const int MaxSteps = Pages.Count() + Natural / Width + 4;
    qint64 W = qMax<qint64>(1, CeilDiv(Natural, Width)) * Width;
    for (int Step = 0; Step < MaxSteps && !OneLineAt(W); ++Step)
        W += Width;
    for (int Step = 0; Step < MaxSteps && W > 0 && OneLineAt(W); ++Step)
        W -= Width;
    W += Width;

    const int Wanted = int(qMax<qint64>(1, W / Width));
    while (Pages.Count() > Wanted)
        Pages.Delete(Pages.Count() - 1);
    AppendCopiesOfFirstPage(Wanted - Pages.Count());

    qint64 Total = Natural;
    TextWidth = Natural;
    if (Total > qint64(Pages.Count()) * Width)
        AppendCopiesOfFirstPage(CeilDiv(Total - qint64(Pages.Count()) * Width, Width));
    LinePageCount = Pages.Count();

    Total += 2 * qint64(HorizontalDraw);
    if (Total > qint64(Pages.Count()) * Width) {
        AppendCopiesOfFirstPage(CeilDiv(Total - qint64(Pages.Count()) * Width, Width));
    } else if (HorizontalDraw != 0) {
        // A negative stretch can drop pages; one page always stays.
        const int Keep = qMax(1, Total > 0 ? CeilDiv(Total, Width) : 0);
        while (Pages.Count() > Keep)
            Pages.Delete(Pages.Count() - 1);
    }
    KeepPages = false;
    return Pages.Count();
}

// --- rendering ---------------------------------------------------------------

QList<TRichTextBoxConverter::TColorItem> TRichTextBoxConverter::ColorItems(const TListRichEditLedColor* Runs,
                                                                          int From, int To, int CharFrom,
                                                                          int CharTo)
{
    QList<TColorItem> Items;
    if (!Runs)
        return Items;
    for (const TRichEditLedColor* Run : *Runs) {
        if (!Run)
            continue;
        const int Start = qMax(Run->Info.StartIndex, From);
        const int End = qMin(Run->Info.EndIndex, To);
        if (Start >= End)
            continue;
        if (Run->LedColor.IsRandom != 0) {
            // One colour per character; a character without one (no colours
            // drawn for the run yet) keeps its own colour.
            for (int C = qMax(Start, CharFrom); C < qMin(End, CharTo); ++C) {
                TColorItem Item;
                Item.Start = C;
                Item.End = C + 1;
                const qsizetype K = C - Run->Info.StartIndex;
                if (Run->CharColors && K < Run->CharColors->size()) {
                    Item.HasColor = true;
                    Item.Color = Run->CharColors->at(K);
                }
                Items.append(Item);
            }
        } else {
            TColorItem Item;
            Item.Start = Start;
            Item.End = End;
            Item.HasColor = true;
            Item.Color = Run->LedColor;
            Items.append(Item);
        }
    }
    return Items;
}

QList<TRichTextFormatter::TColorOverride> TRichTextBoxConverter::Overrides(const QList<TColorItem>& Items)
{
    QList<TRichTextFormatter::TColorOverride> Result;
    for (const TColorItem& Item : Items) {
        TRichTextFormatter::TColorOverride O;
        O.Start = Item.Start;
        O.End = Item.End;
        O.HasColor = Item.HasColor;
        // Pattern characters are drawn white; the pattern is painted onto them.
        O.Color = Item.Color.HasBitmap() ? QColor(Qt::white) : ToQColor(Item.Color.Color);
        Result.append(O);
    }
    return Result;
}

int TRichTextBoxConverter::SegmentHeight(const TRichTextFormatter& Formatter, int Start, int End) const
{
    const quint64 Key = (quint64(quint32(Start)) << 32) | quint32(End);
    const auto It = FSegmentHeights.constFind(Key);
    if (It != FSegmentHeights.constEnd())
        return It.value();
    const int Height = Formatter.Format(Start, End, TRichTextFormatter::Unlimited, 1).Height;
    FSegmentHeights.insert(Key, Height);
    return Height;
}

void TRichTextBoxConverter::PaintPatterns(QImage& Bitmap, const TRichTextFormatter& Formatter,
                                          const TRichTextFormatter::TResult& Drawn, int OffsetY,
                                          const QList<TColorItem>& Items, bool TilePatterns, int WindowLeft,
                                          const QRect& Drawing) const
{
    for (const TColorItem& Item : Items) {
        if (!Item.HasColor || !Item.Color.HasBitmap())
            continue;
        // One segment per line the item touches.
        for (const TRichTextFormatter::TLine& Line : Drawn.Lines) {
            const int Start = qMax(Item.Start, Line.Start);
            const int End = qMin(Item.End, Line.TextEnd);
            if (Start >= End)
                continue;
            const int XS = Line.XOf(Start);
            const int XE = Line.XOf(End);
            if (XE <= XS)
                continue;
            // The segment's own line height; it sits on the bottom of its line.
            const int H = SegmentHeight(Formatter, Start, End);
            const QRect Whole(XS, OffsetY + Line.Top + Line.Height - H, XE - XS, H);
            if (!Whole.intersects(Drawing))
                continue;
            // In the picture's columns. A tiled pattern starts at the
            // segment's left edge: the part left of the picture is cut by
            // whole pattern widths, so the pattern keeps its place.
            QRect Segment = Whole.translated(-WindowLeft, 0);
            const int PatternWidth = Item.Color.Bitmap.width();
            if (TilePatterns && PatternWidth > 0) {
                if (Segment.left() < 0)
                    Segment.setLeft(Segment.left() + int(FloorDiv(-Segment.left(), PatternWidth) * PatternWidth));
                Segment.setRight(qMin(Segment.right(), Bitmap.width() - 1));
                if (Segment.isEmpty())
                    continue;
            }
            // The pattern goes onto a copy of the segment's dots: white glyph
            // dots take it, black stays black. The copy is laid back with
            // black transparent, so glyph dots under black pattern dots keep
            // their white. Segments never overlap, so each is done alone.
            QImage Overlay = Bitmap.copy(Segment);
            TLedColorPicker::ApplyLedColor(Overlay, Overlay.rect(), Item.Color, TilePatterns);
            DrawOverBlackTransparent(Bitmap, Overlay, Segment.topLeft());
        }
    }
}

QImage& TRichTextBoxConverter::WorkPicture(int Width, int Height)
{
    if (qint64(Width) * Height > MaxWorkPixels)
        throw EPageDrawError(QStringLiteral("a work picture of %1 x %2 dots exceeds the limit of %3 dots")
                                 .arg(Width)
                                 .arg(Height)
                                 .arg(MaxWorkPixels));
    // A larger picture is made anew; a smaller one is given back to the heap.
    if (FWork.width() != Width || FWork.height() != Height)
        FWork = QImage(Width, Height, QImage::Format_RGB32);
    if (FWork.isNull())
        throw EPageDrawError(QStringLiteral("no memory for a work picture of %1 x %2 dots").arg(Width).arg(Height));
    FWork.fill(Black);
    return FWork;
}

QImage TRichTextBoxConverter::NewWorkPicture(int Width, int Height, bool Cleared) const
{
    if (Width <= 0 || Height <= 0)
        return QImage();
    if (qint64(Width) * Height > MaxWorkPixels)
        throw EPageDrawError(QStringLiteral("a work picture of %1 x %2 dots exceeds the limit of %3 dots")
                                 .arg(Width)
                                 .arg(Height)
                                 .arg(MaxWorkPixels));
    QImage Image(Width, Height, QImage::Format_RGB32);
    if (Image.isNull())
        throw EPageDrawError(QStringLiteral("no memory for a work picture of %1 x %2 dots").arg(Width).arg(Height));
    if (Cleared)
        Image.fill(Black);
    return Image;
}

QImage TRichTextBoxConverter::RenderWithRetries(int Index, int W, int H, const std::function<TPageImages()>& Render)
{
    QString Problem;
    for (int Attempt = 1; Attempt <= MaxDrawAttempts; ++Attempt) {
        try {
            const TPageImages Images = Render();
            for (const auto& [Page, Image] : Images)
                if (Page >= 0 && Page < Pages.Count())
                    Pages[Page]->Image = Image;
            return Pages[Index - 1]->Image;
        } catch (const EPageDrawError& Error) {
            Problem = Error.Message();
        } catch (const std::bad_alloc&) {
            Problem = QStringLiteral("out of memory");
        }
    }
    TLogHandler::Log(QStringLiteral("Rich text page %1 could not be drawn in %2 attempts and is left blank: %3")
                         .arg(Index)
                         .arg(MaxDrawAttempts)
                         .arg(Problem));
    if (W <= 0 || H <= 0 || qint64(W) * H > MaxWorkPixels)
        return QImage();
    QImage Blank(W, H, QImage::Format_RGB888);
    Blank.fill(Qt::black);
    return Blank;
}

QImage TRichTextBoxConverter::RenderPage(const TSignOleRichEdit& Edit, int W, int H, int Index,
                                         TVertAlignment VertAlignment, bool Continuous,
                                         const TListRichEditLedColor* Runs, bool TilePatterns)
{
    if (Pages.IsEmpty() || Index < 1 || Index > Pages.Count())
        return QImage();
    if (!Pages[Index - 1]->Image.isNull())
        return Pages[Index - 1]->Image;
    CheckAlignment(VertAlignment);
    const TRichTextFormatter& Text = Formatter(Edit, false);
    QImage Page = RenderWithRetries(Index, W, H, [&] {
        return RenderPageOnce(Text, W, H, Index, VertAlignment, Continuous, Runs, TilePatterns);
    });
    ReleaseLargeWork();
    return Page;
}

TRichTextBoxConverter::TPageImages TRichTextBoxConverter::RenderPageOnce(const TRichTextFormatter& Text, int W, int H,
                                                                         int Index, TVertAlignment VertAlignment,
                                                                         bool Continuous,
                                                                         const TListRichEditLedColor* Runs,
                                                                         bool TilePatterns)
{
    if (W <= 0 || H <= 0)
        throw EPageDrawError(QStringLiteral("page size %1 x %2").arg(W).arg(H));
    const TRtfPageInfo& Page = *Pages[Index - 1];
    // The page itself drawn at the top (its working copy has top alignment).
    TRtfPageInfo Top;
    Top.Assign(Page);
    Top.VertAlignment = vaTop;
    Top.Image = QImage();

    int Start = Top.StartPos;
    int End = Top.EndPos;
    qint64 ContentHeight = Top.Height;
    if (Continuous) {
        Start = 0;
        End = Pages.Last()->EndPos;
        ContentHeight = qint64(H) * (Pages.Count() - 1) + Pages.Last()->Height;
    }
    if (ContentHeight > MaxWorkPixels)
        throw EPageDrawError(QStringLiteral("content of %1 rows exceeds the limit").arg(ContentHeight));
    // The content is composed in the kept work picture, then written into
    // the page picture(s).
    QImage* Content = ContentHeight > 0 ? &WorkPicture(W, int(ContentHeight)) : nullptr;

    if (Content) {
        const QList<TColorItem> Items = Runs && !Runs->IsEmpty() ? ColorItems(Runs, Start, End) : QList<TColorItem>();
        TFormatRange Range = BuildFormatRange(W, Content->height(), Dpi, Start, End, &Top);
        const TRichTextFormatter::TResult Drawn = FormatRange(Text, Range, Content, Overrides(Items));
        if (Start < Text.Length() && Drawn.Next <= Start)
            throw EPageDrawError(QStringLiteral("no text of %1 .. %2 was drawn").arg(Start).arg(End));
        PaintPatterns(*Content, Text, Drawn, TwipsToPixels(Range.Top, Dpi), Items, TilePatterns, 0, Content->rect());
        StretchVertically(*Content, VerticalDraw);
    }

    const auto NewPage = [&](int SourceTop, int DestTop, int Rows) {
        QImage Image = Content ? PageFromRows(*Content, W, H, SourceTop, DestTop, Rows)
                               : PageFromRows(QImage(), W, H, 0, 0, 0);
        if (Image.isNull())
            throw EPageDrawError(QStringLiteral("no memory for a page of %1 x %2 dots").arg(W).arg(H));
        return Image;
    };
    TPageImages Images;
    if (Continuous) {
        // Every page is its slice of the strip.
        for (int I = 0; I < Pages.Count(); ++I)
            Images.append({I, NewPage(I * H, 0, H)});
        return Images;
    }
    int Y = 0;
    if (Content) {
        if (VertAlignment == vaCenter)
            Y = (H - Content->height()) / 2;
        else if (VertAlignment == vaBottom)
            Y = H - Content->height();
    }
    Images.append({Index - 1, NewPage(0, Y, Content ? Content->height() : 0)});
    return Images;
}

QImage TRichTextBoxConverter::RenderLinePage(const TSignOleRichEdit& Edit, int W, int H, int Index,
                                             TVertAlignment VertAlignment, const TListRichEditLedColor* Runs,
                                             bool TilePatterns)
{
    if (Pages.IsEmpty() || Index < 1 || Index > Pages.Count())
        return QImage();
    if (!Pages[Index - 1]->Image.isNull())
        return Pages[Index - 1]->Image;
    CheckAlignment(VertAlignment);
    const TRichTextFormatter& Text = Formatter(Edit, true);
    // A page is drawn alone from the part of the line it shows; a
    // horizontal stretch, character backgrounds and stretched patterns need
    // the whole strip, which then gives every page at once.
    const bool Window = HorizontalDraw == 0 && Text.CanDrawLineParts() && (TilePatterns || !HasPattern(Runs));
    QImage Page = RenderWithRetries(Index, W, H, [&] {
        return Window ? RenderLineWindowOnce(Edit, Text, W, H, Index, VertAlignment, Runs)
                      : RenderLinePageOnce(Edit, Text, W, H, Index, VertAlignment, Runs, TilePatterns);
    });
    ReleaseLargeWork();
    return Page;
}

bool TRichTextBoxConverter::HasPattern(const TListRichEditLedColor* Runs)
{
    if (!Runs)
        return false;
    for (const TRichEditLedColor* Run : *Runs) {
        if (!Run)
            continue;
        if (Run->LedColor.HasBitmap() && Run->LedColor.IsRandom == 0)
            return true;
        if (Run->LedColor.IsRandom != 0 && Run->CharColors)
            for (const TSignLedColor& Colour : *Run->CharColors)
                if (Colour.HasBitmap())
                    return true;
    }
    return false;
}

void TRichTextBoxConverter::ReleaseLargeWork()
{
    // A work picture of a page or so stays for the next page; a larger one goes.
    constexpr qsizetype KeptBytes = qsizetype(1) << 18;
    if (FWork.sizeInBytes() > KeptBytes)
        FWork = QImage();
}

TRichTextBoxConverter::TPageImages TRichTextBoxConverter::RenderLineWindowOnce(const TSignOleRichEdit& Edit,
                                                                               const TRichTextFormatter& Text, int W,
                                                                               int H, int Index,
                                                                               TVertAlignment VertAlignment,
                                                                               const TListRichEditLedColor* Runs)
{
    if (W <= 0 || H <= 0)
        throw EPageDrawError(QStringLiteral("page size %1 x %2").arg(W).arg(H));
    if (qint64(W) * H > MaxWorkPixels)
        throw EPageDrawError(QStringLiteral("a page of %1 x %2 dots exceeds the limit").arg(W).arg(H));
    // The page is drawn with the pages around it, as many as a work picture
    // of about WindowDots dots holds (within the work limit), and all of
    // them are kept: a page and its neighbours are usually all shown.
    constexpr qint64 WindowDots = qint64(1) << 19;
    const int PerWindow = int(qBound<qint64>(1, qMin(WindowDots, MaxWorkPixels) / (qint64(W) * H), qint64(Pages.Count())));
    const int First = (Index - 1) / PerWindow * PerWindow; // 0-based
    const int Count = qMin(PerWindow, Pages.Count() - First);
    const int WindowWidth = Count * W;

    // The strip the pages are cut from, as the whole-strip renderer makes
    // it: LinePageCount pages wide, the line drawn from column 0 and then
    // moved by its paragraph alignment.
    const qint64 StripWidth = qMin<qint64>(qint64(qMax(1, LinePageCount)) * W, INT_MAX);
    const int T = TextWidth;
    const Qt::Alignment Alignment = Edit.SelParagraphAlignment();
    qint64 X = 0;
    if (Alignment & Qt::AlignRight)
        X = StripWidth - T;
    else if (Alignment & Qt::AlignHCenter)
        X = (StripWidth - T) / 2;
    // Column 0 of the window shows column Left of the line's drawing; only
    // the drawing's columns 0 .. StripWidth - 1 are ever shown.
    const qint64 Left = qint64(First) * W - X;
    const qint64 VisibleLeft = qMax<qint64>(0, Left);
    const qint64 VisibleRight = qMin<qint64>(StripWidth, Left + WindowWidth);
    QImage& Window = WorkPicture(WindowWidth, H);

    if (Text.Length() > 0 && VisibleLeft < VisibleRight && Left > INT_MIN / 2 && Left < INT_MAX / 2) {
        TRtfPageInfo Line;
        Line.Assign(*Pages[Index - 1]);
        Line.Image = QImage();
        Line.VertAlignment = VertAlignment;
        Line.Height = Text.Format(0, -1, TRichTextFormatter::Unlimited, 1).Height;
        const TFormatRange Range = BuildFormatRange(W, H, Dpi, 0, -1, &Line);
        const int Top = TwipsToPixels(Range.Top, Dpi);
        const auto [From, To] = Text.LinePart(int(VisibleLeft), int(VisibleRight));
        const QList<TColorItem> Items = Runs ? ColorItems(Runs, 0, Text.Length() + 1, From, To) : QList<TColorItem>();
        QPainter Painter;
        if (!Painter.begin(&Window))
            throw EPageDrawError(QStringLiteral("no painter for a %1 x %2 picture").arg(WindowWidth).arg(H));
        Painter.setClipRect(QRect(int(VisibleLeft - Left), 0, int(VisibleRight - VisibleLeft), H));
        const TRichTextFormatter::TResult Drawn =
            Text.DrawLinePart(Painter, QPoint(int(-Left), Top), From, To, Overrides(Items));
        Painter.end();
        if (Drawn.Next <= 0)
            throw EPageDrawError(QStringLiteral("no text of the line was drawn"));
        PaintPatterns(Window, Text, Drawn, Top, Items, true, int(Left), QRect(0, 0, int(StripWidth), H));
    }
    ShiftRows(Window, RtfLinespacing);
    StretchVertically(Window, VerticalDraw);

    TPageImages Images;
    for (int I = 0; I < Count; ++I) {
        // A page kept already stays as it is (it may be shared).
        if (First + I != Index - 1 && !Pages[First + I]->Image.isNull())
            continue;
        const QImage Image = PageFromRows(Window, W, H, 0, 0, H, I * W);
        if (Image.isNull())
            throw EPageDrawError(QStringLiteral("no memory for a page of %1 x %2 dots").arg(W).arg(H));
        Images.append({First + I, Image});
    }
    return Images;
}

TRichTextBoxConverter::TPageImages TRichTextBoxConverter::RenderLinePageOnce(const TSignOleRichEdit& Edit,
                                                                             const TRichTextFormatter& Text, int W,
                                                                             int H, int Index,
                                                                             TVertAlignment VertAlignment,
                                                                             const TListRichEditLedColor* Runs,
                                                                             bool TilePatterns)
{
    if (W <= 0 || H <= 0)
        throw EPageDrawError(QStringLiteral("page size %1 x %2").arg(W).arg(H));
    const qint64 StripWidth = qint64(qMax(1, LinePageCount)) * W;
    if (StripWidth > MaxWorkPixels)
        throw EPageDrawError(QStringLiteral("a strip of %1 dots exceeds the limit").arg(StripWidth));
    QImage Strip = NewWorkPicture(int(StripWidth), H);
    const int T = TextWidth;
    // The line is drawn from the left; its alignment is applied to the strip.
    const Qt::Alignment Alignment = Edit.SelParagraphAlignment();

    if (Text.Length() > 0) {
        TRtfPageInfo Line;
        Line.Assign(*Pages[Index - 1]);
        Line.Image = QImage();
        Line.VertAlignment = VertAlignment;
        Line.StartPos = Pages.First()->StartPos;
        Line.EndPos = Pages.Last()->EndPos;
        Line.Height = Text.Format(0, -1, TRichTextFormatter::Unlimited, 1).Height;
        const QList<TColorItem> Items = Runs ? ColorItems(Runs, 0, Text.Length() + 1) : QList<TColorItem>();
        TFormatRange Range = BuildFormatRange(int(StripWidth), H, Dpi, 0, -1, &Line);
        Range.Right = PixelsToTwips(TRichTextFormatter::Unlimited, Dpi); // one line, never wrapped
        const TRichTextFormatter::TResult Drawn = FormatRange(Text, Range, &Strip, Overrides(Items));
        if (Drawn.Next <= 0)
            throw EPageDrawError(QStringLiteral("no text of the line was drawn"));
        PaintPatterns(Strip, Text, Drawn, TwipsToPixels(Range.Top, Dpi), Items, TilePatterns, 0, Strip.rect());
    }

    // Shift: positive moves the text up, negative down.
    ShiftRows(Strip, RtfLinespacing);
    StretchVertically(Strip, VerticalDraw);

    const int D = HorizontalDraw;
    const qint64 Stretched = qint64(T) + 2 * qint64(D);
    if (D != 0) {
        const QImage TextPart = T > 0 ? Strip.copy(0, 0, T, Strip.height()) : QImage();
        const qint64 NewWidth = qint64(Pages.Count()) * W;
        if (NewWidth > MaxWorkPixels)
            throw EPageDrawError(QStringLiteral("a strip of %1 dots exceeds the limit").arg(NewWidth));
        QImage Line;
        if (!TextPart.isNull() && Stretched > 0) {
            if (Stretched * TextPart.height() > MaxWorkPixels)
                throw EPageDrawError(QStringLiteral("a line of %1 dots exceeds the limit").arg(Stretched));
            Line = TextPart.scaled(int(Stretched), TextPart.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        if (Line.format() == QImage::Format_RGB32 && Line.height() == H) {
            // Opaque dots: the stretched line is copied row by row and only
            // the columns after it are blackened, each dot written once.
            Strip = NewWorkPicture(int(NewWidth), H, false);
            const int Copied = qMin(Line.width(), Strip.width());
            for (int Y = 0; Y < H; ++Y) {
                QRgb* Row = reinterpret_cast<QRgb*>(Strip.scanLine(Y));
                memcpy(Row, Line.constScanLine(Y), size_t(Copied) * sizeof(QRgb));
                std::fill(Row + Copied, Row + Strip.width(), Black);
            }
        } else {
            Strip = NewWorkPicture(int(NewWidth), H);
            if (!Line.isNull()) {
                QPainter Painter(&Strip);
                Painter.drawImage(QPoint(0, 0), Line);
            }
        }
    }

    qint64 X = 0;
    if (Alignment & Qt::AlignRight)
        X = Strip.width() - Stretched;
    else if (Alignment & Qt::AlignHCenter)
        X = (Strip.width() - Stretched) / 2;
    if (X != 0) {
        QImage Moved(Strip.size(), Strip.format());
        Moved.fill(Black);
        QPainter Painter(&Moved);
        Painter.drawImage(QPoint(int(X), 0), Strip);
        Painter.end();
        Strip = Moved;
    }

    TPageImages Images;
    for (int I = 0; I < Pages.Count(); ++I) {
        // Straight from the strip; columns beyond it stay black.
        const QImage Image = PageFromRows(Strip, W, H, 0, 0, H, I * W);
        if (Image.isNull())
            throw EPageDrawError(QStringLiteral("no memory for a page of %1 x %2 dots").arg(W).arg(H));
        Images.append({I, Image});
    }
    return Images;
}
