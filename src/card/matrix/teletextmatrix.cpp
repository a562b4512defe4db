/*
 * Builds a picture region's matrix info: area rectangle, border frames, then pages from each item
 * in list order, made by SafeRtfMaker or ImageMaker according to the item's type. TPageSink packs
 * every page with one shared DotWordPacker and appends its dots, record and extra together, so the
 * three lists stay index-aligned. After each handled item, LeftOut may receive a reason. The body
 * length is totalled last from the pages and border frames.
 */
#include "card/matrix/teletextmatrix.h"

#include "card/matrix/binary/hypertextmatrixinfo.h"
#include "card/matrix/packing/pagecomposer.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/systemrtfregion.h"
#include "render/pictures/imagemaker.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/safertfmaker.h"
#include "render/richtext/vertalignment.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Compared with DisplayModeIndex; in this mode a document's pages are stored in reverse order.
constexpr int ModeMoveRight = 2;
// The record of a GIF frame: shown at once.
constexpr quint8 AnimateFrameType = 1;

// Collects the pages of one region into its info.
class TPageSink
{
public:
    TPageSink(HyperTextMatrixInfo& AInfo, const DotWordPacker& APacker) : FInfo(AInfo), FPacker(APacker) {}

    // AExtraB goes into the page's extra with its width; dots are packed against the colour
    // filter's default colour.
    void Add(const TLedBitmap& APage, const SHOWPARADCB& ARecord, int AExtraB)
    {
        FInfo.PageDots.push_back(FPacker.Pack(APage, GetColorFilter().DefaultColor()));
        FInfo.Pages.append(ARecord);
        FInfo.PageExtras.append(SHOWPARAEXDCB::Create(APage.GetWidth(), AExtraB));
    }

private:
    HyperTextMatrixInfo& FInfo;
    const DotWordPacker& FPacker;
};

// A frame gets type 1 whatever the item's animate type. Speed and TiaoDian keep only their low
// byte, and the delay is multiplied by 5 in 64 bits, e.g. delay 3 gives 15.
SHOWPARADCB ItemRecord(const TRtfRegion& AItem, bool AFrame)
{
    const quint8 Type = AFrame ? AnimateFrameType : quint8(int(AItem.GetAnimateType()));
    return SHOWPARADCB::Create(Type, 0, quint8(AItem.DisplaySpeed() & 0xFF), qint64(AItem.GetDisplayDelay()) * 5, 0,
                               0, quint8(AItem.TiaoDian() & 0xFF));
}

void AddDocumentPages(const TPictureRegionInfo& ARegion, const TRtfRegion& AItem, const TLedRect& AContent,
                      TPageSink& ASink)
{
    SafeRtfMaker Maker(false, true);
    Maker.LoadFile(AItem.GetFullFileName(), AContent.Width, AContent.Height, AItem.IsContinuousTop(), -1,
                   AItem.IsOfficeItem() ? AItem.OfficeHandler() : nullptr);
    // Read after LoadFile; it becomes the extra value of the final stored page only.
    const int LastHeight = Maker.GetOfficePageHeight();
    const TVertAlignment Alignment =
        VertAlignmentFromInt(AItem.RtfInfo() ? AItem.RtfInfo()->VertAlignment() : int(vaTop));
    // With no RtfInfo the vertical alignment is vaTop.
    std::unique_ptr<SafeRtfMaker::TPageList> Pages = Maker.GetPages(
        Alignment, AItem.IsContinuousTop(), &AItem.Colors(), ARegion.UseTiledColorPatterns(), AItem.VerticalDraw());
    std::vector<const TLedBitmap*> Order;
    for (int I = 0; Pages && I < Pages->Count(); ++I)
        Order.push_back((*Pages)[I]);
    if (AItem.DisplayModeIndex() == ModeMoveRight)
        std::reverse(Order.begin(), Order.end());
    const SHOWPARADCB Record = ItemRecord(AItem, false);
    for (size_t I = 0; I < Order.size(); ++I) {
        const TLedBitmap* Page = Order[I];
        if (!Page || Page->IsNull())
            continue; // an Office page that was not copied
        // Office pages are stored as rendered; other document pages are composed over the region
        // background.
        const TLedBitmap Composed = AItem.IsOfficeItem() ? *Page : PageComposer::Compose(ARegion, *Page);
        // After a move-right reversal the last entry is the document's first page, and it is the
        // one that carries LastHeight narrowed to qint16.
        const int B = I + 1 == Order.size() ? qint16(LastHeight) : Composed.GetHeight();
        ASink.Add(Composed, Record, B);
    }
}

void AddFrames(const TAutoFreeList<TLedBitmap>* AFrames, const TRtfRegion& AItem, bool AAnimated, TPageSink& ASink)
{
    // A null frame list adds no page.
    if (!AFrames)
        return;
    // One record serves every frame; AAnimated picks the frame type over the item's animate type.
    const SHOWPARADCB Record = ItemRecord(AItem, AAnimated);
    for (int I = 0; I < AFrames->Count(); ++I)
        ASink.Add(*(*AFrames)[I], Record, (*AFrames)[I]->GetHeight());
}

} // namespace

std::unique_ptr<BinaryMatrixInfo> TeleTextMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                                 const TLedRect&)
{
    const auto* Region = dynamic_cast<const TPictureRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<HyperTextMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);
    const TLedRect Content = GetInnerRect(*Region);
    // Built once from the colour kind and shared by every page of the region through the sink.
    const DotWordPacker Packer(PackSettings(AColorKind));
    TPageSink Sink(*Info, Packer);
    // Pictures and frames are made to the content size, inside the border.
    const ImageMaker Maker(Content.Width, Content.Height, ColorFilter());

    const TRtfRegionList& Items = Region->Items();
    for (int I = 0; I < Items.Count(); ++I) {
        const TRtfRegion& Item = *Items.GetItem(I);
        // The 0x80 bit is masked off, so it never changes which case is chosen.
        const int Type = Item.RtfType() & 0x7F;
        const QString FileName = Item.GetFullFileName();
        // Lets the reason check below see that an item added no page.
        const int PagesBefore = Info->PageCount();
        // False for a picture that gave a black page in place of its own.
        bool Decoded = true;
        switch (Type) {
        case TRtfRegion::TypeRtf:
        case TRtfRegion::TypeWord:
        case TRtfRegion::TypeExcel:
            // A missing file adds nothing, and the item reaches the reason check with no new page.
            if (QFileInfo::exists(FileName))
                AddDocumentPages(*Region, Item, Content, Sink);
            break;
        case TRtfRegion::TypePicture:
            if (QFileInfo::exists(FileName)) {
                // A single picture's extra value is the content height, not the picture's own
                // height.
                const std::unique_ptr<TLedBitmap> Page = Maker.MakeFileBitmap(FileName, &Decoded);
                if (Page)
                    Sink.Add(*Page, ItemRecord(Item, false), Content.Height);
            }
            break;
        case TRtfRegion::TypeGif:
            if (QFileInfo::exists(FileName))
                AddFrames(Maker.MakeFileFrames(FileName).get(), Item, true, Sink);
            break;
        case TRtfRegion::TypeSystem: {
            const auto* Library = dynamic_cast<const TSystemRtfRegion*>(&Item);
            QByteArray Stream;
            // Only a return of exactly 1 counts as loaded; any other result skips the item, which
            // then reaches the reason check.
            if (!Library || ResourceHelper::LoadLibraryPicture(Library->Category(), Library->Index(), Stream) != 1)
                break;
            if (Item.IsAnimated()) {
                AddFrames(Maker.MakeFrames(Stream).get(), Item, true, Sink);
            } else {
                // A still library picture's extra value is its own height.
                const std::unique_ptr<TLedBitmap> Page = Maker.MakeLedBitmap(TLedBitmap::FromData(Stream), false);
                if (Page)
                    Sink.Add(*Page, ItemRecord(Item, false), Page->GetHeight());
            }
            break;
        }
        case TRtfRegion::TypeGrid:
            // Grid pages are passed as not animated, so their record keeps the item's animate
            // type.
            if (QFileInfo::exists(Item.GetGridBitmapFileName()))
                AddFrames(Maker.MakePages(Item.GetGridBitmapFileName(), true).get(), Item, false, Sink);
            break;
        default:
            // Unknown types skip the reason check and leave LeftOut untouched.
            continue;
        }
        // An item whose content is not on the card is named, with why: a
        // document whose file cannot be read, any other kind that gave no
        // page of its own.
        // A document that went without the colour runs of a colour file
        // that could not be loaded is named for them.
        QString Reason;
        // Items made through the rich-text maker are judged only by their own reasons, never by
        // the page count; all others by a failed decode or by adding no page.
        if (Item.UsesRtfMaker()) {
            Reason = Item.UnreadableReason();
            if (Reason.isEmpty())
                Reason = Item.UnreadColorFile();
        } else if (!Decoded || Info->PageCount() == PagesBefore) {
            Reason = Item.UnreadableReason(true);
        }
        if (!Reason.isEmpty())
            Info->LeftOut << Reason;
    }
    // The body is 34 fixed bytes, the page dots, 20 per page and the border frames; e.g. three
    // 1000-byte pages with no border give 34 + 3000 + 60 = 3094. The page count is widened to 64
    // bits before the multiply.
    Info->BodyLength = ClampBodyLength(34 + GetTotalByteSize(Info->PageDots) + 20 * qint64(Info->PageCount()) +
                                       GetTotalByteSize(Info->BorderFrames));
    return Info;
}
