/*
 * Builds a text region's matrix info. Its border frames come first. Its rich text is then laid out
 * by SafeRtfMaker into line pages over the content rectangle. Each page is composed over the
 * region background, packed to dots and paired with one shared page record and a per-page
 * companion. PageWidth decides how much of each page's width counts as visible text, from the
 * page's place, the horizontal alignment and the move-right mode.
 */
#include "card/matrix/textmatrix.h"

#include "card/matrix/binary/hypertextmatrixinfo.h"
#include "card/matrix/packing/pagecomposer.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "render/richtext/safertfmaker.h"
#include "render/richtext/vertalignment.h"

#include <algorithm>

namespace {

// The display mode index whose pages are reversed and whose trimmed page is the first rather than
// the last.
constexpr int ModeMoveRight = 2;

} // namespace

// Subtracts the end gap from at most the end pages. For example, with AWidth 64, AGap 10,
// alignment 2 and ACount 3, pages 0 and 2 give 59 and page 1 gives 64. A single page is both first
// and last, so it also gives 59, not 54. Alignment 0 trims the last page, or the first in
// move-right mode. Alignment 1 trims the first. Any other alignment trims nothing.
int TextMatrix::PageWidth(int AIndex, int ACount, int AWidth, int AGap, int AHorzAlignment, int AModeIndex)
{
    const bool First = AIndex == 0;
    const bool Last = AIndex == ACount - 1;
    switch (AHorzAlignment) {
    case 0:
        if (AModeIndex == ModeMoveRight)
            return First ? AWidth - AGap : AWidth;
        return Last ? AWidth - AGap : AWidth;
    case 1:
        return First ? AWidth - AGap : AWidth;
    case 2:
        return First || Last ? AWidth - AGap / 2 : AWidth;
    default:
        return AWidth;
    }
}

std::unique_ptr<BinaryMatrixInfo> TextMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                             const TLedRect&)
{
    const auto* Region = dynamic_cast<const TTextRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<HyperTextMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);

    const TLedRect Content = GetInnerRect(*Region);
    SafeRtfMaker Maker(true, true);
    const bool Continuous = Region->IsContinuous();
    Maker.LoadRtf(Region->Rtf(), Content.Width, Content.Height, Continuous, Region->HorizontalDraw(),
                  Region->VerticalDraw(), Region->RtfLinespacing());
    const TVertAlignment Alignment = VertAlignmentFromInt(Region->RtfInfo()->VertAlignment());
    std::unique_ptr<SafeRtfMaker::TPageList> Pages =
        Maker.GetLinePages(Alignment, Continuous, &Region->Colors(), Region->UseTiledColorPatterns());

    const TRegionDisplayInfo& Display = *Region->DisplayInfo();
    const int ModeIndex = Display.GetModeIndex();
    std::vector<const TLedBitmap*> Order;
    // A null page list leaves Order empty. There are then no pages, and the body length counts
    // only the fixed part and the border.
    for (int I = 0; Pages && I < Pages->Count(); ++I)
        Order.push_back((*Pages)[I]);
    // After the reversal, index 0 holds the text's last page, which is why PageWidth trims index 0
    // in this mode.
    if (ModeIndex == ModeMoveRight)
        std::reverse(Order.begin(), Order.end());

    const int Gap = Maker.GetLineWidth();
    // Falls back to the content height when the maker reports no page height of its own.
    const int LastHeight = Maker.GetOfficePageHeight() > 0 ? Maker.GetOfficePageHeight() : Content.Height;
    const int HorzAlignment = Region->RtfInfo()->HorzAlignment();
    const DotWordPacker Packer(PackSettings(AColorKind));
    // One record is shared by every page. The delay is widened to qint64 before the times-5, so a
    // large delay cannot overflow int.
    const SHOWPARADCB Record =
        SHOWPARADCB::Create(quint8(int(Display.GetAnimateType())), 0, quint8(Display.GetSpeed()),
                            qint64(Display.GetDelay()) * 5, 0, 0, quint8(Display.GetTiaoDian()));
    const int Count = int(Order.size());
    for (int I = 0; I < Count; ++I) {
        const TLedBitmap Page = PageComposer::Compose(*Region, *Order[size_t(I)]);
        Info->PageDots.push_back(Packer.Pack(Page, GetColorFilter().DefaultColor()));
        Info->Pages.append(Record);
        const int Width = Page.GetWidth();
        // The second value sits halfway between LastHeight and the page height, rounding toward
        // zero. With LastHeight 16 and a 32-high page it is 16 + 8 = 24.
        Info->PageExtras.append(SHOWPARAEXDCB::Create(PageWidth(I, Count, Width, Gap, HorzAlignment, ModeIndex),
                                                      LastHeight + (Page.GetHeight() - LastHeight) / 2));
    }
    // The length is 34, plus the packed page bytes, plus 20 for each page, plus the border frame
    // bytes, passed through ClampBodyLength.
    Info->BodyLength = ClampBodyLength(34 + GetTotalByteSize(Info->PageDots) + 20 * qint64(Count) +
                              GetTotalByteSize(Info->BorderFrames));
    // The text goes without the colour runs of a colour file that could not
    // be loaded: named, so that the send does not pass for whole.
    if (const QString Unread = Region->UnreadColorFile(); !Unread.isEmpty())
        Info->LeftOut << Unread;
    return Info;
}
