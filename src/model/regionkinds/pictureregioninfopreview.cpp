#include "model/regionkinds/pictureregioninfo.h"

#include "common/log/loghandler.h"
#include "model/regionkinds/pictureregionpainting.h"
#include "model/regionkinds/rtfinfo.h"
#include "render/office/officehandler.h"
#include "render/pictures/imagemaker.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/vertalignment.h"

#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <numeric>

using PictureRegionPainting::DefaultArgb;
using PictureRegionPainting::DrawAt;
using PictureRegionPainting::DrawKeyed;

namespace {

// The display mode that plays an item's pages in reverse (moving right).
constexpr qint32 ModeMoveRight = 2;

// The most pages a seamless upward band is extended by.
constexpr int MaxExtraBandPages = 2048;

// Fills the rows of ATarget from AStrip read as a column of rows that repeats
// for ever, starting at row AOffset of it.
void FillFromStrip(QImage& ATarget, const QImage& AStrip, qint64 AOffset)
{
    const int Length = AStrip.height();
    if (Length <= 0)
        return;
    QPainter Painter(&ATarget);
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    int Y = 0;
    qint64 Source = ((AOffset % Length) + Length) % Length;
    while (Y < ATarget.height()) {
        const int Run = int(std::min<qint64>(Length - Source, ATarget.height() - Y));
        Painter.drawImage(QPoint(0, Y), AStrip, QRect(0, int(Source), AStrip.width(), Run));
        Y += Run;
        Source = (Source + Run) % Length;
    }
}

} // namespace

// Preview ----------------------------------------------------------------------------------

int TPictureRegionInfo::ExtraUpBandPages(int AGap, int AHeight, int ALength)
{
    if (AGap <= 0 || AHeight <= 0 || ALength <= 0)
        return 0;
    // (AGap + AHeight × i) mod ALength repeats after ALength / gcd steps; the
    // search below ends within three such periods.
    const qint64 Period = ALength / std::gcd(AHeight, ALength);
    const qint64 Last = 3 * Period + 2;
    qint64 Best = AHeight;
    qint64 Result = 0;
    for (qint64 I = 0; I <= Last; ++I) {
        const qint64 G = (AGap + qint64(AHeight) * I) % ALength;
        if (G == 0) {
            Result = I;
            break;
        }
        if (G < Best) {
            Best = G;
            Result = I;
        }
        const qint64 J = I + 1;
        if (Result > 0 && J - Result > Result && qint64(AHeight) * J >= 2 * qint64(ALength) && G == Best)
            break;
    }
    return int(std::min<qint64>(Result, MaxExtraBandPages));
}

void TPictureRegionInfo::BuildFrames()
{
    FBuilding = true;
    const auto Building = qScopeGuard([this] { FBuilding = false; });
    const QSize Size = ContentSize();
    // The list may only change on this thread; it is read by index so that
    // nothing breaks should an event handler change it meanwhile.
    for (int Index = 0; Index < FItems.Count(); ++Index) {
        TRtfRegion& Item = *FItems.Items(Index);
        FCurrentItemIndex.store(Index);
        Item.ClearPages();
        try {
            BuildItemFrames(Item, Size);
        } catch (const std::exception& E) {
            TLogHandler::Log(QStringLiteral("Picture region: preview pages of item %1 not made: %2")
                                 .arg(Index + 1)
                                 .arg(QString::fromLocal8Bit(E.what())));
        }
    }
    FCurrentItemIndex.store(FItems.IsEmpty() ? -1 : 0);
}

void TPictureRegionInfo::BuildItemFrames(TRtfRegion& AItem, const QSize& ASize)
{
    const QString FileName = AItem.GetFullFileName();
    const QSize Inner = LayoutSize();
    if (AItem.IsOfficeItem() && QFileInfo::exists(FileName)) {
        // The preview needs the pages now: they are made on this thread.
        AItem.OfficeHandler()->SetPageWidth(Inner.width());
        AItem.OfficeHandler()->SetPageHeight(Inner.height());
        AItem.OfficeHandler()->OpenAndWait(FileName, nullptr, -1);
    }
    LoadCurrentItem(false);
    const bool Loaded = FLoadedItem == &AItem;
    if (AItem.UsesRtfMaker() && Loaded)
        FMaker->Layout(Inner.width(), Inner.height(), AItem.IsContinuousTop());

    // A page of the content size over the region background.
    const auto NewPage = [this, &ASize](const QSize& APageSize = QSize()) {
        const QSize PageSize = APageSize.isValid() ? APageSize : ASize;
        auto Page = std::make_unique<TLedBitmap>(PageSize.width(), PageSize.height(), TLedBitmap::pf24bppRGB);
        Page->Clear(DefaultArgb());
        DrawBackground(*Page);
        return Page;
    };

    std::vector<std::unique_ptr<TLedBitmap>> Pages;
    if (AItem.RtfType() == TRtfRegion::TypeRtf) {
        const int Count = Loaded ? FMaker->GetPageCount() : 0;
        const TVertAlignment Alignment = VertAlignmentFromInt(AItem.RtfInfo()->VertAlignment());
        for (int Page = 1; Page <= std::max(Count, 1); ++Page) {
            std::unique_ptr<TLedBitmap> Text;
            if (Loaded)
                Text = FMaker->GetPageBitmap(Page, Alignment, AItem.IsContinuousTop(), &AItem.Colors(),
                                             UseTiledColorPatterns());
            std::unique_ptr<TLedBitmap> Work = NewPage(Text ? Text->GetSize() : QSize());
            if (Text)
                DrawKeyed(Work->Image(), Text->Image(), qRgb(0, 0, 0));
            Pages.push_back(std::move(Work));
        }
    } else if (AItem.IsAnimated()) {
        // Every frame at once: the same pictures as drawing the frames one
        // by one, without decoding the animation again for each.
        const ImageMaker Maker(ASize.width(), ASize.height());
        std::unique_ptr<ImageMaker::TBitmapList> Frames;
        if (AItem.RtfType() == TRtfRegion::TypeGif) {
            if (QFileInfo::exists(FileName))
                Frames = Maker.MakeFileFrames(FileName);
        } else {
            const QByteArray Data = Loaded ? LibraryPicture(AItem) : QByteArray();
            if (!Data.isEmpty())
                Frames = Maker.MakeFrames(Data);
        }
        if (Frames) {
            for (const TLedBitmap* Frame : *Frames) {
                std::unique_ptr<TLedBitmap> Work = NewPage();
                DrawAt(*Work, Frame->Image());
                Pages.push_back(std::move(Work));
            }
        }
        if (Pages.empty())
            Pages.push_back(NewPage());
        SetPageCount(int(Pages.size()));
    } else {
        // Page 1 first: drawing it tells how many pages there are.
        int Count = 1;
        for (int Page = 1; Page <= Count; ++Page) {
            StoreCurrentPage(Page);
            std::unique_ptr<TLedBitmap> Work = NewPage();
            DrawContent(*Work);
            Pages.push_back(std::move(Work));
            if (Page == 1)
                Count = std::max(PageCount(), 1);
        }
    }
    const int Count = int(Pages.size());
    AItem.SetPageCount(Count);

    // A single item scrolling up continuously becomes a seamless band: the
    // strip of its real height repeats without a seam.
    const int Height = ASize.height();
    const int LastPageHeight = AItem.UsesRtfMaker() && Loaded ? FMaker->LastPageHeight() : Height;
    if (FItems.Count() == 1 && AItem.IsContinuousTop() && LastPageHeight > 0 && LastPageHeight < Height
        && Pages.back()->GetHeight() == Height) {
        const qint64 Length = qint64(Count) * Height - Height + LastPageHeight;
        if (Length > 0 && Length <= 64 * 1024) {
            QImage Strip(ASize.width(), int(Length), QImage::Format_RGB888);
            Strip.fill(Qt::black);
            {
                QPainter Painter(&Strip);
                Painter.setCompositionMode(QPainter::CompositionMode_Source);
                for (int Page = 0; Page < Count; ++Page)
                    Painter.drawImage(0, Page * Height, Pages[Page]->Image());
            }
            const int Extra = ExtraUpBandPages(Height - LastPageHeight, Height, int(Length));
            for (int Page = Count - 1; Page < Count + Extra; ++Page) {
                if (Page >= Count)
                    Pages.push_back(NewPage());
                FillFromStrip(Pages[Page]->Image(), Strip, qint64(Page) * Height);
            }
        }
    }
    if (AItem.DisplayModeIndex() == ModeMoveRight)
        std::reverse(Pages.begin(), Pages.end());
    AItem.SetPages(std::move(Pages));
}

std::unique_ptr<TLedBitmap> TPictureRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    Q_UNUSED(ASender);
    Q_UNUSED(APartIndex);
    try {
        std::lock_guard Lock(FItemsLock);
        const int Count = FItems.Count();
        if (Count == 0)
            return nullptr;
        int Index = FCurrentItemIndex.load();
        if (Index < 0 || Index >= Count) {
            Index = 0;
            FCurrentItemIndex.store(0);
        }
        const TRtfRegion& Item = *FItems.Items(Index);
        int Pages = Item.PagesCount();
        // The extra pages of a band are not played between other items.
        if (Item.IsContinuousTop() && Count > 1)
            Pages = std::min(Pages, Item.PageCount());
        int Page = CurrentPage();
        if (Page < Pages) {
            ++Page;
        } else {
            const int Next = (Index + 1) % Count;
            if (Next != Index) {
                // The transition ends here; the next one plays that item.
                FCurrentItemIndex.store(Next);
                StoreCurrentPage(0);
                return nullptr;
            }
            Page = 1;
        }
        StoreCurrentPage(Page);
        return DrawSnapshot([&](TLedBitmap& ABitmap) { DrawPreviewPage(Item, Page, ABitmap); });
    } catch (const std::exception&) {
        // A failing frame ends the transition.
        return nullptr;
    }
}

AnimateType TPictureRegionInfo::GetPreviewAnimateType() const
{
    const TRtfRegion* Item = GetCurrentItem();
    return Item ? Item->GetAnimateType() : TRegionInfo::GetPreviewAnimateType();
}

bool TPictureRegionInfo::IsFrameSequencePreview() const
{
    const TRtfRegion* Item = GetCurrentItem();
    return Item && Item->IsAnimated();
}
