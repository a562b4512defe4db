/*
 * Loads and draws the current item of a picture region. LoadCurrentItem clears what the last item
 * left (FLoadedItem, FItemPicture, FItemDecoded, FTablePages) and passes the item to a loader for
 * its kind, which sets the page count and keeps what drawing needs. FLoadedItem records which item
 * that cached state belongs to. Repaint clears the content bitmap, draws the background, then
 * calls DrawContent, which uses the cache when FLoadedItem is the current item. DoUpdate wraps a
 * load and repaint in the begin and end callbacks, and FUpdating, FLoading and FBuilding keep
 * these paths from re-entering.
 */
#include "model/regionkinds/pictureregioninfo.h"

#include "common/colour/signcolorconstants.h"
#include "common/core/common.h"
#include "common/graphics/imagesizelimit.h"
#include "common/log/loghandler.h"
#include "model/program/backgrounddata.h"
#include "model/regionkinds/pictureregionpainting.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/systemrtfregion.h"
#include "model/regions/iregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "render/pictures/imagemaker.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/signolerichedit.h"
#include "render/richtext/vertalignment.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>
#include <algorithm>

using PictureRegionPainting::DefaultArgb;
using PictureRegionPainting::DrawAt;
using PictureRegionPainting::DrawKeyed;

// Loading the current item ----------------------------------------------------------------------

void TPictureRegionInfo::LogMissingFile(const TRtfRegion& AItem, const QString& AFileName)
{
    TLogHandler::Log(QStringLiteral("Picture region: file %1 of an item (kind %2) not found; the item shows nothing")
                         .arg(QDir::toNativeSeparators(AFileName))
                         .arg(AItem.RtfType()));
}

void TPictureRegionInfo::SetCurrentPage(qint32 APage)
{
    // Unchanged and out-of-range pages are ignored: with 3 pages, both 0 and 4 do nothing.
    if (APage == CurrentPage() || APage < 1 || APage > PageCount())
        return;
    StoreCurrentPage(APage);
    Repaint();
}

void TPictureRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    // An empty RTF string makes the text loader read the item's file instead.
    DoUpdate(QString(), nullptr);
}

void TPictureRegionInfo::UpdateFromEditor(const TSignOleRichEdit& AEditor)
{
    DoUpdate(AEditor.RTF(), nullptr);
}

void TPictureRegionInfo::UpdateFromEditor(const TLedBitmap& ATablePicture)
{
    DoUpdate(QString(), &ATablePicture);
}

void TPictureRegionInfo::DoUpdate(const QString& ARtf, const TLedBitmap* ATablePicture, const QImage* AFirstFrame)
{
    // A nested call, made through the callbacks or a reload, is ignored. The scope guard clears
    // the flag even when loading throws.
    if (FUpdating)
        return;
    FUpdating = true;
    const auto Updating = qScopeGuard([this] { FUpdating = false; });
    if (OnBeginUpdate())
        OnBeginUpdate()(this);
    // The load runs without its own repaint, so the Repaint after it draws once for the whole
    // update.
    LoadCurrentItem(false, ARtf, ATablePicture, AFirstFrame);
    Repaint();
    if (OnEndUpdate())
        OnEndUpdate()(this);
}

void TPictureRegionInfo::LoadCurrentItem(bool ARepaint, const QString& ARtf, const TLedBitmap* ATablePicture,
                                         const QImage* AFirstFrame)
{
    // Nested loads are dropped. The flag lives only inside the block, so DoPagesChange and Repaint
    // below run with it already cleared.
    if (FLoading)
        return;
    {
        FLoading = true;
        const auto Loading = qScopeGuard([this] { FLoading = false; });
        // With no current item the cache is left as it was, and only the page change and repaint
        // run.
        if (TRtfRegion* Item = GetCurrentItem()) {
            // Whatever the renderers held belongs to another item now.
            FLoadedItem = nullptr;
            FItemPicture = TLedBitmap();
            FItemDecoded = false;
            FTablePages.reset();
            switch (Item->RtfType()) {
            case TRtfRegion::TypeRtf:
            case TRtfRegion::TypeWord:
            case TRtfRegion::TypeExcel:
                LoadTextItem(*Item, ARtf);
                break;
            case TRtfRegion::TypePicture:
            case TRtfRegion::TypeGif:
                LoadPictureItem(*Item, AFirstFrame);
                break;
            case TRtfRegion::TypeGrid:
                LoadTableItem(*Item, ATablePicture);
                break;
            case TRtfRegion::TypeSystem:
                LoadLibraryItem(*Item);
                break;
            // Other kinds keep the cleared cache, and DrawContent draws nothing for them.
            default:
                break;
            }
        }
    }
    DoPagesChange();
    if (ARepaint)
        Repaint();
}

void TPictureRegionInfo::LoadTextItem(TRtfRegion& AItem, const QString& ARtf)
{
    const QString FileName = AItem.GetFullFileName();
    // A missing file still gives one page, so the page range stays valid. FLoadedItem stays null,
    // so DrawTextPage draws nothing.
    if (!QFileInfo::exists(FileName)) {
        LogMissingFile(AItem, FileName);
        SetPageCount(1);
        StoreCurrentPage(1);
        return;
    }
    const QSize Size = LayoutSize();
    int Count = 0;
    // RTF passed in from the editor takes precedence over the file on disk.
    if (!ARtf.isEmpty()) {
        Count = FMaker->LoadRtf(ARtf, Size.width(), Size.height(), AItem.IsContinuousTop(), 0, AItem.VerticalDraw(), 0);
    } else {
        // Word and Excel pages come from the item's handler: in the
        // background here, with OfficePagesReady when they are there.
        Count = FMaker->LoadFile(FileName, Size.width(), Size.height(), AItem.IsContinuousTop(), -1,
                                 AItem.IsOfficeItem() ? AItem.OfficeHandler() : nullptr);
    }
    FLoadedItem = &AItem;
    // The page count is at least 1, even when the maker reports 0 pages.
    SetPageCount(std::max(Count, 1));
    StoreCurrentPage(1);
}

void TPictureRegionInfo::LoadPictureItem(TRtfRegion& AItem, const QImage* AFirstFrame)
{
    // The page count is set before the file check, so a missing file still leaves one page.
    SetPageCount(1);
    StoreCurrentPage(1);
    const QString FileName = AItem.GetFullFileName();
    if (!QFileInfo::exists(FileName)) {
        LogMissingFile(AItem, FileName);
        return;
    }
    // If anything below throws, FLoadedItem stays null, and DrawContent then reads the picture
    // from the file itself.
    try {
        // Decoded once, here or by the caller; the drawing takes the picture.
        QString Error;
        // A frame the caller already decoded is used as it is, so the file is not read twice.
        QImage Picture = AFirstFrame ? *AFirstFrame : TImageSizeLimit::FromFile(FileName, &Error);
        FItemDecoded = !Picture.isNull();
        if (!FItemDecoded)
            TLogHandler::Log(QStringLiteral("Picture region: file %1 of an item (kind %2) cannot be read (%3); "
                                            "the item shows nothing")
                                 .arg(QDir::toNativeSeparators(FileName), QString::number(AItem.RtfType()), Error));
        // The frame count is taken together with the decoded picture; drawing uses it for the page
        // count instead of counting again.
        if (AItem.RtfType() == TRtfRegion::TypeGif)
            FItemFrameCount = ImageMaker::GetFileFrameCount(FileName, Picture);
        // A file that does not decode gets what LoadPictureToBitmap makes of
        // it (an icon, or a stand-in that says it is no picture).
        if (!FItemDecoded)
            LoadPictureToBitmap(FileName, Picture);
        // When decoding failed, FItemDecoded is false, so drawing does not use this picture.
        FItemPicture = TLedBitmap(Picture);
        FLoadedItem = &AItem;
    } catch (const std::exception&) {
        // The picture maker draws what it can when the page is drawn.
        FItemDecoded = false;
    }
}

void TPictureRegionInfo::LoadTableItem(TRtfRegion& AItem, const TLedBitmap* ATablePicture)
{
    const QSize Size = LayoutSize();
    if (ATablePicture) {
        // The table editor's picture over the screen background, filtered
        // into the screen's colours.
        TLedBitmap Canvas(Size.width(), Size.height(), TLedBitmap::pf24bppRGB);
        // OR-ing in 0xFF000000 makes the background opaque, whatever alpha the colour carries.
        Canvas.Clear(TLedColor::Create(GetScreenBackColor()).GetArgb() | 0xFF000000u);
        DrawAt(Canvas, ATablePicture->Image());
        const ImageMaker Maker(Size.width(), Size.height());
        std::unique_ptr<TLedBitmap> Filtered = Maker.MakeLedBitmap(Canvas, true);
        // If filtering gives nothing, the unfiltered canvas is kept as it is.
        if (Filtered)
            DrawAt(Canvas, Filtered->Image());
        FItemPicture = Canvas;
        FLoadedItem = &AItem;
        SetPageCount(1);
        StoreCurrentPage(1);
        return;
    }
    SetPageCount(1);
    StoreCurrentPage(1);
    const QString Picture = AItem.GetGridBitmapFileName();
    // A table whose picture went missing gets it again from its table file.
    if (!QFileInfo::exists(Picture) && !RebuildGridBitmap(AItem))
        return;
    try {
        const ImageMaker Maker(Size.width(), Size.height());
        FTablePages = Maker.MakePages(Picture, true);
    } catch (const std::exception& E) {
        TLogHandler::Log(QStringLiteral("Picture region: table picture %1 not loaded: %2")
                             .arg(QDir::toNativeSeparators(Picture), QString::fromLocal8Bit(E.what())));
        // A failed load leaves no partial pages for DrawContent to draw.
        FTablePages.reset();
        return;
    }
    FLoadedItem = &AItem;
    // One page per table picture page, and at least 1.
    SetPageCount(std::max(FTablePages ? FTablePages->Count() : 0, 1));
}

QByteArray TPictureRegionInfo::LibraryPicture(const TRtfRegion& AItem)
{
    // Only library items (TSystemRtfRegion) have a picture. Any other item, or a load result other
    // than 1, gives an empty array.
    const auto* Library = dynamic_cast<const TSystemRtfRegion*>(&AItem);
    QByteArray Data;
    if (!Library || ResourceHelper::LoadLibraryPicture(Library->Category(), Library->Index(), Data) != 1)
        return {};
    return Data;
}

void TPictureRegionInfo::LoadLibraryItem(TRtfRegion& AItem)
{
    const QByteArray Data = LibraryPicture(AItem);
    if (Data.isEmpty()) {
        TLogHandler::Log(QStringLiteral("Picture region: library picture %1 not found; the item shows nothing")
                             .arg(AItem.FileName()));
    } else {
        // The first frame of an animation, else the picture.
        FItemPicture = TLedBitmap::FromData(Data);
        FLoadedItem = &AItem;
    }
    // One page here; DrawContent may set the frame count when it draws.
    SetPageCount(1);
    StoreCurrentPage(1);
}

void TPictureRegionInfo::OfficePagesReady(const TRtfRegion* AItem)
{
    // Pages that arrive during a build, load or update are ignored, as are pages for an item that
    // is no longer current.
    if (FBuilding || FLoading || FUpdating)
        return;
    if (GetCurrentItem() == AItem)
        UpdateFromEditor(nullptr);
}

// Drawing ------------------------------------------------------------------------------------

void TPictureRegionInfo::Repaint()
{
    // While drawing is deferred nothing is cleared either, so the content keeps its last picture.
    if (DrawingDeferred())
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    // Clearing to the filter's default colour first means any area the background leaves uncovered
    // shows that colour.
    Content.Clear(DefaultArgb());
    DrawBackground(Content);
    DrawContent(Content);
    RegionImage()->ContentChanged();
}

void TPictureRegionInfo::DrawPreviewPage(const TRtfRegion& AItem, int APage, TLedBitmap& ABitmap)
{
    // Pages are 1-based here and 0-based in the item. The page is copied under the item's lock,
    // and a missing page draws nothing.
    if (const std::unique_ptr<TLedBitmap> Page = AItem.CopyOfPage(APage - 1))
        DrawAt(ABitmap, Page->Image());
}

void TPictureRegionInfo::DrawContent(TLedBitmap& ABitmap)
{
    TRtfRegion* Item = GetCurrentItem();
    if (!Item || ABitmap.IsNull())
        return;
    const int Page = CurrentPage();
    if (Playing()) {
        // The preview shows the pages BuildFrames rendered.
        DrawPreviewPage(*Item, Page, ABitmap);
        return;
    }
    const ImageMaker Maker(ABitmap.GetWidth(), ABitmap.GetHeight());
    switch (Item->RtfType()) {
    case TRtfRegion::TypePicture: {
        const QString FileName = Item->GetFullFileName();
        if (!QFileInfo::exists(FileName))
            break;
        // The picture the load decoded (none when it did not decode); the
        // file's when it was not loaded.
        const std::unique_ptr<TLedBitmap> Picture =
            FLoadedItem == Item ? Maker.MakeLedBitmap(FItemDecoded ? FItemPicture : TLedBitmap(), false)
                                : Maker.MakeFileBitmap(FileName);
        if (Picture)
            DrawAt(ABitmap, Picture->Image());
        break;
    }
    case TRtfRegion::TypeGrid:
        // A table item draws only from the load's cache, so a table that was not loaded draws
        // nothing.
        if (FLoadedItem != Item)
            break;
        // Paged table pictures come first; the editor's picture in FItemPicture is used only when
        // no page matches.
        if (FTablePages && Page >= 1 && Page <= FTablePages->Count()) {
            DrawAt(ABitmap, FTablePages->Items(Page - 1)->Image());
        } else if (!FItemPicture.IsNull()) {
            const ImageMaker Own(FItemPicture.GetWidth(), FItemPicture.GetHeight());
            if (const std::unique_ptr<TLedBitmap> Picture = Own.MakeLedBitmap(FItemPicture, false))
                DrawAt(ABitmap, Picture->Image());
        }
        break;
    case TRtfRegion::TypeGif: {
        const QString FileName = Item->GetFullFileName();
        if (!QFileInfo::exists(FileName))
            break;
        // The first frame and the frame count the load decoded; the other
        // frames from the file.
        const bool Loaded = FLoadedItem == Item;
        std::unique_ptr<TLedBitmap> Frame;
        // A loaded item on page 1 uses the decoded first frame. Page 3, or an item that was not
        // loaded, reads that frame from the file.
        if (!Loaded || Page != 1)
            Frame = Maker.MakeFileFrame(FileName, Page);
        else if (FItemDecoded)
            Frame = Maker.MakeLedBitmap(FItemPicture, false);
        if (Frame)
            DrawAt(ABitmap, Frame->Image());
        // The page count is refreshed on each draw: from the load's frame count, or counted from
        // the file when the item was not loaded.
        SetPageCount(std::max(Loaded ? FItemFrameCount : ImageMaker::GetFileFrameCount(FileName), 1));
        break;
    }
    case TRtfRegion::TypeSystem: {
        const QByteArray Data = LibraryPicture(*Item);
        if (Data.isEmpty())
            break;
        if (Item->IsAnimated()) {
            if (const std::unique_ptr<TLedBitmap> Frame = Maker.MakeFrame(Data, Page))
                DrawAt(ABitmap, Frame->Image());
            SetPageCount(std::max(ImageMaker::GetFrameCount(Data), 1));
        } else if (const std::unique_ptr<TLedBitmap> Picture = Maker.MakeLedBitmap(TLedBitmap::FromData(Data), false)) {
            DrawAt(ABitmap, Picture->Image());
        }
        break;
    }
    case TRtfRegion::TypeRtf:
    case TRtfRegion::TypeWord:
    case TRtfRegion::TypeExcel:
        DrawTextPage(*Item, ABitmap);
        break;
    default:
        break;
    }
}

void TPictureRegionInfo::DrawTextPage(TRtfRegion& AItem, TLedBitmap& ABitmap)
{
    // Draws nothing when the maker holds another item's text or has no pages.
    if (FLoadedItem != &AItem || FMaker->GetPageCount() < 1)
        return;
    const QSize Size = LayoutSize();
    const bool Continuous = AItem.IsContinuousTop();
    // The text is laid out again at the current size before the page is fetched.
    FMaker->Layout(Size.width(), Size.height(), Continuous);
    const TVertAlignment Alignment =
        AItem.RtfInfo() ? VertAlignmentFromInt(AItem.RtfInfo()->VertAlignment()) : vaTop;
    const int Page = CurrentPage();
    std::unique_ptr<TLedBitmap> Bitmap;
    try {
        Bitmap = FMaker->GetPageBitmap(Page, Alignment, Continuous, &AItem.Colors(), UseTiledColorPatterns());
        // When a page gives no bitmap and a next page exists, the next page is drawn instead. For
        // example, an empty page 2 of 5 draws page 3.
        if (!Bitmap && FMaker->GetPageCount() >= Page + 1)
            Bitmap = FMaker->GetPageBitmap(Page + 1, Alignment, Continuous, &AItem.Colors(), UseTiledColorPatterns());
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("Picture region: page %1 not drawn: %2").arg(Page).arg(E.Message()));
    }
    if (!Bitmap || Bitmap->IsNull())
        return;

    const QImage& Source = Bitmap->Image();
    QImage& Target = ABitmap.Image();
    switch (AItem.FitMode()) {
    case TRtfRegion::FitStretch:
        QPainter(&Target).drawImage(Target.rect(), Source);
        break;
    case TRtfRegion::FitWidth: {
        // Keeps the aspect ratio: a 200x100 source into a width of 100 gets a height of 50. qint64
        // keeps the product from overflowing, and max with 1 avoids dividing by zero.
        const int Height = int(qint64(Source.height()) * Target.width() / std::max(Source.width(), 1));
        QPainter(&Target).drawImage(QRect(0, 0, Target.width(), Height), Source);
        break;
    }
    case TRtfRegion::FitHeight: {
        // Same as above with the axes swapped: a 100x200 source into a height of 100 gets a width
        // of 50.
        const int Width = int(qint64(Source.width()) * Target.height() / std::max(Source.height(), 1));
        QPainter(&Target).drawImage(QRect(0, 0, Width, Target.height()), Source);
        break;
    }
    default:
        if (AItem.IsOfficeItem()) {
            DrawAt(ABitmap, Source);
        } else {
            // Black text dots let the background through, unless the
            // background is black itself (every background but an LED
            // colour counts as black): then nothing does.
            const TColor Back = BaseInfo()->Background()->GetLedColor().Color;
            // With a black background the key becomes qRgb(1,1,1), so pure black dots are drawn
            // opaque instead of being left out.
            DrawKeyed(Target, Source, (Back & 0x00FFFFFFu) == 0 ? qRgb(1, 1, 1) : qRgb(0, 0, 0));
        }
        break;
    }
    // Inverts the whole target, including the background drawn before it.
    if (AItem.Inverted())
        Target.invertPixels();
}
