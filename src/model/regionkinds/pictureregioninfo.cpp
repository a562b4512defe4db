#include "model/regionkinds/pictureregioninfo.h"
#include "model/storage/projectdatabase.h"

#include "common/colour/colorfilter.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/files/safefilewriter.h"
#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"
#include "model/program/backgrounddata.h"
#include "model/storage/columnvalues.h"
#include "model/project/projectfiles.h"
#include "model/storage/dm.h"
#include "model/regionkinds/excelrtfregion.h"
#include "model/regionkinds/gifrtfregion.h"
#include "model/regionkinds/gridrtfregion.h"
#include "model/regions/iregionview.h"
#include "model/regionkinds/picturertfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/rtfrtfregion.h"
#include "model/regionkinds/systemrtfregion.h"
#include "model/regionkinds/wordrtfregion.h"
#include "render/pictures/filefilterconstants.h"
#include "render/tables/gridctrllib.h"
#include "render/tables/gridtable.h"
#include "render/tables/gridtablerenderer.h"
#include "render/pictures/imagemaker.h"
#include "render/office/officehandler.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/signolerichedit.h"
#include "render/richtext/vertalignment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace {

// The display mode that plays an item's pages in reverse (moving right).
constexpr qint32 ModeMoveRight = 2;

// The most pages a seamless upward band is extended by.
constexpr int MaxExtraBandPages = 2048;

// Sets AFlag for the lifetime of the object.
class TFlagScope
{
public:
    explicit TFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

quint32 DefaultArgb()
{
    return GetColorFilter().DefaultColor().GetArgb();
}

// Draws ASource over ATarget, stretched to ATarget's size, leaving out the
// dots of ASource whose colour is AKey so that the target shows through them.
void DrawKeyed(QImage& ATarget, const QImage& ASource, QRgb AKey)
{
    if (ASource.isNull() || ATarget.isNull())
        return;
    QImage Overlay = ASource.size() == ATarget.size()
                         ? ASource.convertToFormat(QImage::Format_ARGB32)
                         : ASource.scaled(ATarget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    const QRgb Key = AKey & 0x00FFFFFFu;
    for (int Y = 0; Y < Overlay.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Overlay.scanLine(Y));
        for (int X = 0; X < Overlay.width(); ++X)
            Line[X] = (Line[X] & 0x00FFFFFFu) == Key ? 0u : (Line[X] | 0xFF000000u);
    }
    QPainter Painter(&ATarget);
    Painter.drawImage(0, 0, Overlay);
}

void DrawAt(TLedBitmap& ATarget, const QImage& ASource)
{
    if (ASource.isNull())
        return;
    QPainter Painter(&ATarget.Image());
    Painter.drawImage(0, 0, ASource);
}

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

// Writes APicture as a 24-bit BMP file; on failure the old file stays.
bool SaveBmp24(const QImage& APicture, const QString& AFileName)
{
    if (APicture.isNull())
        return false;
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!APicture.convertToFormat(QImage::Format_RGB888).save(&Buffer, "BMP"))
        return false;
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    try {
        TSafeFileWriter::WriteFile(AFileName, Bytes);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        return false;
    }
    return true;
}

bool HasVisibleText(const QString& AText)
{
    return std::any_of(AText.begin(), AText.end(), [](QChar C) { return !C.isSpace() && !C.isNull() && C.category() != QChar::Other_Control; });
}

} // namespace

// Construction ---------------------------------------------------------------------

TPictureRegionInfo::TPictureRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                       qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::Picture, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    FMaker = std::make_unique<RtfMaker>(false, true);
    FMaker->SetBackColor(TLedColor::Create(GetScreenBackColor()).GetArgb());
    DisplayInfo()->SetModeIndex(TRtfRegion::ModeMoveUp);
    DisplayInfo()->SetTiaoDian(0);
}

TPictureRegionInfo::~TPictureRegionInfo()
{
    // No frame thread may read the items while they go away, and no later
    // table edit may call into this region.
    EndPreviewThread();
    TGridCtrlLib::ReleaseBitmapHandler(this);
    FLoadedItem = nullptr;
}

void TPictureRegionInfo::SetNotifier(TProjectNotifier* ANotifier)
{
    TRegionInfo::SetNotifier(ANotifier);
    std::lock_guard Lock(FItemsLock);
    for (TRtfRegion* Item : FItems) {
        Item->SetChangeTarget(ChangeTarget());
        if (Item->RtfInfo())
            Item->RtfInfo()->SetChangeTarget(ChangeTarget());
    }
}

std::unique_ptr<TRtfRegion> TPictureRegionInfo::CreateItem(quint8 ARtfType, TPictureRegionInfo* AOwner)
{
    switch (ARtfType) {
    case TRtfRegion::TypeRtf:
        return std::make_unique<TRtfRtfRegion>(AOwner);
    case TRtfRegion::TypePicture:
        return std::make_unique<TPictureRtfRegion>(AOwner);
    case TRtfRegion::TypeGif:
        return std::make_unique<TGifRtfRegion>(AOwner);
    case TRtfRegion::TypeSystem:
        return std::make_unique<TSystemRtfRegion>(AOwner);
    case TRtfRegion::TypeWord:
        return std::make_unique<TWordRtfRegion>(AOwner);
    case TRtfRegion::TypeExcel:
        return std::make_unique<TExcelRtfRegion>(AOwner);
    case TRtfRegion::TypeGrid:
        return std::make_unique<TGridRtfRegion>(AOwner);
    default:
        return nullptr;
    }
}

QSize TPictureRegionInfo::LayoutSize() const
{
    const TLedRect Inner = GetInnerRect();
    return QSize(std::max(Inner.Width, 1), std::max(Inner.Height, 1));
}

// Items ---------------------------------------------------------------------------------

int TPictureRegionInfo::GetItemCount() const
{
    return FItems.Count();
}

TRtfRegion* TPictureRegionInfo::GetCurrentItem() const
{
    const qint32 Index = FCurrentItemIndex.load();
    return Index >= 0 && Index < FItems.Count() ? FItems.Items(Index) : nullptr;
}

void TPictureRegionInfo::SetCurrentItemIndex(qint32 AIndex)
{
    if (AIndex == FCurrentItemIndex.load())
        return;
    FCurrentItemIndex.store(AIndex);
    UpdateFromEditor(nullptr);
}

TRtfRegion* TPictureRegionInfo::AddItem(quint8 ARtfType, const QString& AFileName, bool AOwnsFile, bool ARefresh)
{
    std::unique_ptr<TRtfRegion> Item = CreateItem(ARtfType, this);
    if (!Item)
        return nullptr;
    // The alignment and the item itself announce as the region.
    Item->SetChangeTarget(ChangeTarget());
    if (Item->RtfInfo())
        Item->RtfInfo()->SetChangeTarget(ChangeTarget());
    if (auto* Library = dynamic_cast<TSystemRtfRegion*>(Item.get())) {
        try {
            const int Category = ResourceHelper::GetCategoryFromName(AFileName);
            Library->SetCategory(quint8(std::clamp(Category, 0, 255)));
            Library->SetIndex(ResourceHelper::GetIndexFromName(AFileName));
        } catch (const EConvertError& E) {
            // A damaged name names no picture.
            TLogHandler::Log(QStringLiteral("Picture region: library picture name %1: %2").arg(AFileName, E.Message()));
        }
    }

    // The values in force: those of the item that was current until now.
    Item->SetDisplayModeIndex(DisplayInfo()->GetModeIndex());
    Item->SetDisplayDelay(DisplayInfo()->GetDelay());
    Item->SetDisplaySpeed(DisplayInfo()->GetSpeed());
    Item->SetFileName(AFileName);
    Item->SetOwnsFile(AOwnsFile);
    if (Item->IsOfficeItem()) {
        const TRtfRegion* Added = Item.get();
        QObject::connect(Item->OfficeHandler(), &TOfficeHandler::PagesReady, Item->OfficeHandler(),
                         [this, Added] { OfficePagesReady(Added); });
    }

    TRtfRegion* Result = Item.get();
    {
        std::lock_guard Lock(FItemsLock);
        FItems.Add(Item.release());
        FCurrentItemIndex.store(FItems.Count() - 1);
    }
    DoChange();
    if (ARefresh)
        UpdateFromEditor(nullptr);
    return Result;
}

void TPictureRegionInfo::DeleteCurrentItem()
{
    const qint32 Index = FCurrentItemIndex.load();
    if (Index < 0 || Index >= FItems.Count())
        return;
    if (FLoadedItem == FItems.Items(Index)) {
        FLoadedItem = nullptr;
        FTablePages.reset();
        FItemPicture = TLedBitmap();
    }
    std::lock_guard Lock(FItemsLock);
    FItems.Delete(Index);
    if (Index > 0)
        FCurrentItemIndex.store(Index - 1);
    else
        FCurrentItemIndex.store(FItems.IsEmpty() ? -1 : 0);
}

void TPictureRegionInfo::ExchangeItems(qint32 AFrom, qint32 ATo)
{
    if (AFrom == ATo || AFrom < 0 || ATo < 0 || AFrom >= FItems.Count() || ATo >= FItems.Count())
        return;
    {
        std::lock_guard Lock(FItemsLock);
        FItems.Exchange(AFrom, ATo);
    }
    DoChange();
    // The index may stay the same while the item there is another one.
    FCurrentItemIndex.store(-1);
    SetCurrentItemIndex(ATo);
}

void TPictureRegionInfo::ReadItemColorsFromEditor(const TSignOleRichEdit& AEditor)
{
    TRtfRegion* Item = GetCurrentItem();
    if (!Item)
        return;
    DoChange();
    AEditor.GetLedColors(Item->Colors(), GetColorMode(), GetColorGrayed());
    Item->FillRandomColors();
}

quint8 TPictureRegionInfo::OfficeRtfTypeOf(const QString& AFileName)
{
    return FileMatchesFilter(AFileName, FileFilterExcelIndex) ? TRtfRegion::TypeExcel : TRtfRegion::TypeWord;
}

bool TPictureRegionInfo::IsEmpty() const
{
    for (const TRtfRegion* Item : FItems) {
        if (Item->RtfType() != TRtfRegion::TypeRtf)
            return false;
        const QString FileName = Item->GetFullFileName();
        if (!QFileInfo::exists(FileName))
            continue;
        TSignOleRichEdit Document;
        try {
            Document.LoadFromFile(FileName);
        } catch (const ELedException&) {
            continue; // an unreadable file holds no text to send
        }
        if (HasVisibleText(Document.Text()))
            return false;
    }
    return true;
}

// Tables ------------------------------------------------------------------------------------

int TPictureRegionInfo::RefreshGridItems(int AIndex)
{
    int Edited = 0;
    bool AnyTable = false;
    for (int Index = 0; Index < FItems.Count(); ++Index) {
        if (AIndex != -1 && Index != AIndex)
            continue;
        const TRtfRegion* Item = FItems.Items(Index);
        if (Item->RtfType() != TRtfRegion::TypeGrid)
            continue;
        AnyTable = true;
        FTableEditIndex = Index;
        TGridCtrlLib::SetBitmapHandler(
            [this](const TLedBitmap& ABitmap, int ALeft, int ATop, int AA, int AB) {
                GridBitmapReceived(ABitmap, ALeft, ATop, AA, AB);
            },
            this);
        try {
            if (TGridCtrlLib::ShowGridDialog(Item->GetFullFileName(), GLanguageHandler()->GetCurrentFile(),
                                             GetColorMode(), false, GetWidth()))
                ++Edited;
        } catch (const ELedException& E) {
            TLogHandler::Log(QStringLiteral("Picture region: table %1 not edited: %2")
                                 .arg(QDir::toNativeSeparators(Item->GetFullFileName()), E.Message()));
        }
    }
    if (AIndex == -1 && AnyTable)
        UpdateFromEditor(nullptr);
    return Edited;
}

void TPictureRegionInfo::GridBitmapReceived(const TLedBitmap& ABitmap, int ALeft, int ATop, int AA, int AB)
{
    Q_UNUSED(AA);
    Q_UNUSED(AB);
    if (FTableEditIndex < 0 || FTableEditIndex >= FItems.Count()
        || FItems.Items(FTableEditIndex)->RtfType() != TRtfRegion::TypeGrid)
        throw EGridTableError(QStringLiteral("The picture of the table has no table item to go to."));
    const TRtfRegion& Item = *FItems.Items(FTableEditIndex);
    const QImage Source = ABitmap.Image().convertToFormat(QImage::Format_RGB888);
    const int Left = std::clamp(ALeft, 0, Source.width());
    const int Top = std::clamp(ATop, 0, Source.height());
    const QImage Cut = Source.copy(Left, Top, Source.width() - Left, Source.height() - Top);
    const QString FileName = Item.GetGridBitmapFileName();
    if (Cut.isNull() || Cut.width() <= 0 || Cut.height() <= 0)
        throw EGridTableError(QStringLiteral("The picture of the table %1 is empty.").arg(FileName));
    if (!SaveBmp24(Cut, FileName))
        throw EGridTableError(QStringLiteral("The picture of the table cannot be written to %1.").arg(FileName));
}

bool TPictureRegionInfo::RebuildGridBitmap(const TRtfRegion& AItem)
{
    const QString TableFile = AItem.GetFullFileName();
    try {
        TGridTable Table;
        Table.LoadFromFile(TableFile);
        const TLedBitmap Picture = TGridTableRenderer::Render(Table);
        if (SaveBmp24(Picture.Image(), AItem.GetGridBitmapFileName()))
            return true;
        TLogHandler::Log(QStringLiteral("Picture region: the picture of table %1 cannot be written")
                             .arg(QDir::toNativeSeparators(TableFile)));
    } catch (const EGridTableError& E) {
        TLogHandler::Log(QStringLiteral("Picture region: the picture of table %1 cannot be made: %2")
                             .arg(QDir::toNativeSeparators(TableFile), E.Message()));
    }
    return false;
}

// Loading the current item ----------------------------------------------------------------------

void TPictureRegionInfo::LogMissingFile(const TRtfRegion& AItem, const QString& AFileName)
{
    TLogHandler::Log(QStringLiteral("Picture region: file %1 of an item (kind %2) not found; the item shows nothing")
                         .arg(QDir::toNativeSeparators(AFileName))
                         .arg(AItem.RtfType()));
}

void TPictureRegionInfo::SetCurrentPage(qint32 APage)
{
    if (APage == CurrentPage() || APage < 1 || APage > PageCount())
        return;
    StoreCurrentPage(APage);
    Repaint();
}

void TPictureRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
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

void TPictureRegionInfo::DoUpdate(const QString& ARtf, const TLedBitmap* ATablePicture)
{
    if (FUpdating)
        return;
    TFlagScope Updating(FUpdating);
    if (OnBeginUpdate())
        OnBeginUpdate()(this);
    LoadCurrentItem(false, ARtf, ATablePicture);
    Repaint();
    if (OnEndUpdate())
        OnEndUpdate()(this);
}

void TPictureRegionInfo::LoadCurrentItem(bool ARepaint, const QString& ARtf, const TLedBitmap* ATablePicture)
{
    if (FLoading)
        return;
    {
        TFlagScope Loading(FLoading);
        if (TRtfRegion* Item = GetCurrentItem()) {
            // Whatever the renderers held belongs to another item now.
            FLoadedItem = nullptr;
            FItemPicture = TLedBitmap();
            FTablePages.reset();
            switch (Item->RtfType()) {
            case TRtfRegion::TypeRtf:
            case TRtfRegion::TypeWord:
            case TRtfRegion::TypeExcel:
                LoadTextItem(*Item, ARtf);
                break;
            case TRtfRegion::TypePicture:
            case TRtfRegion::TypeGif: {
                const QString FileName = Item->GetFullFileName();
                if (QFileInfo::exists(FileName)) {
                    try {
                        QImage Picture;
                        LoadPictureToBitmap(FileName, Picture);
                        FItemPicture = TLedBitmap(Picture);
                        FLoadedItem = Item;
                    } catch (const std::exception&) {
                        // The picture maker draws what it can when the page is drawn.
                    }
                } else {
                    LogMissingFile(*Item, FileName);
                }
                SetPageCount(1);
                StoreCurrentPage(1);
                break;
            }
            case TRtfRegion::TypeGrid:
                LoadTableItem(*Item, ATablePicture);
                break;
            case TRtfRegion::TypeSystem:
                LoadLibraryItem(*Item);
                break;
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
    if (!QFileInfo::exists(FileName)) {
        LogMissingFile(AItem, FileName);
        SetPageCount(1);
        StoreCurrentPage(1);
        return;
    }
    const QSize Size = LayoutSize();
    int Count = 0;
    if (!ARtf.isEmpty()) {
        Count = FMaker->LoadRtf(ARtf, Size.width(), Size.height(), AItem.IsContinuousTop(), 0, AItem.VerticalDraw(), 0);
    } else {
        // Word and Excel pages come from the item's handler: in the
        // background here, with OfficePagesReady when they are there.
        Count = FMaker->LoadFile(FileName, Size.width(), Size.height(), AItem.IsContinuousTop(), -1,
                                 AItem.IsOfficeItem() ? AItem.OfficeHandler() : nullptr);
    }
    FLoadedItem = &AItem;
    SetPageCount(std::max(Count, 1));
    StoreCurrentPage(1);
}

void TPictureRegionInfo::LoadTableItem(TRtfRegion& AItem, const TLedBitmap* ATablePicture)
{
    const QSize Size = LayoutSize();
    if (ATablePicture) {
        // The table editor's picture over the screen background, filtered
        // into the screen's colours.
        TLedBitmap Canvas(Size.width(), Size.height(), TLedBitmap::pf24bppRGB);
        Canvas.Clear(TLedColor::Create(GetScreenBackColor()).GetArgb() | 0xFF000000u);
        DrawAt(Canvas, ATablePicture->Image());
        const ImageMaker Maker(Size.width(), Size.height());
        std::unique_ptr<TLedBitmap> Filtered = Maker.MakeLedBitmap(Canvas, true);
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
        FTablePages.reset();
        return;
    }
    FLoadedItem = &AItem;
    SetPageCount(std::max(FTablePages ? FTablePages->Count() : 0, 1));
}

QByteArray TPictureRegionInfo::LibraryPicture(const TRtfRegion& AItem)
{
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
    SetPageCount(1);
    StoreCurrentPage(1);
}

void TPictureRegionInfo::OfficePagesReady(const TRtfRegion* AItem)
{
    if (FBuilding || FLoading || FUpdating)
        return;
    if (GetCurrentItem() == AItem)
        UpdateFromEditor(nullptr);
}

// Drawing ------------------------------------------------------------------------------------

void TPictureRegionInfo::Repaint()
{
    if (DrawingDeferred())
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    Content.Clear(DefaultArgb());
    DrawBackground(Content);
    DrawContent(Content);
    RegionImage()->ContentChanged();
}

void TPictureRegionInfo::DrawPreviewPage(const TRtfRegion& AItem, int APage, TLedBitmap& ABitmap)
{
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
        if (QFileInfo::exists(FileName)) {
            if (const std::unique_ptr<TLedBitmap> Picture = Maker.MakeFileBitmap(FileName))
                DrawAt(ABitmap, Picture->Image());
        }
        break;
    }
    case TRtfRegion::TypeGrid:
        if (FLoadedItem != Item)
            break;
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
        if (QFileInfo::exists(FileName)) {
            if (const std::unique_ptr<TLedBitmap> Frame = Maker.MakeFileFrame(FileName, Page))
                DrawAt(ABitmap, Frame->Image());
            SetPageCount(std::max(ImageMaker::GetFileFrameCount(FileName), 1));
        }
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
    if (FLoadedItem != &AItem || FMaker->GetPageCount() < 1)
        return;
    const QSize Size = LayoutSize();
    const bool Continuous = AItem.IsContinuousTop();
    FMaker->Layout(Size.width(), Size.height(), Continuous);
    const TVertAlignment Alignment =
        AItem.RtfInfo() ? VertAlignmentFromInt(AItem.RtfInfo()->VertAlignment()) : vaTop;
    const int Page = CurrentPage();
    std::unique_ptr<TLedBitmap> Bitmap;
    try {
        Bitmap = FMaker->GetPageBitmap(Page, Alignment, Continuous, &AItem.Colors(), UseTiledColorPatterns());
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
        const int Height = int(qint64(Source.height()) * Target.width() / std::max(Source.width(), 1));
        QPainter(&Target).drawImage(QRect(0, 0, Target.width(), Height), Source);
        break;
    }
    case TRtfRegion::FitHeight: {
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
            DrawKeyed(Target, Source, (Back & 0x00FFFFFFu) == 0 ? qRgb(1, 1, 1) : qRgb(0, 0, 0));
        }
        break;
    }
    if (AItem.Inverted())
        Target.invertPixels();
}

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
    TFlagScope Building(FBuilding);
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

// Rows ---------------------------------------------------------------------------------------

void TPictureRegionInfo::AfterSave()
{
    for (TRtfRegion* Item : FItems)
        Item->SetOwnsFile(false);
}

std::unique_ptr<TRegionInfo> TPictureRegionInfo::Clone(TProjectDatabase& ADb) const
{
    std::unique_ptr<TRegionInfo> Copy = CloneAs<TPictureRegionInfo>(ADb);
    TProjectFiles::SeparateCopiedRegion(*this, *Copy);
    return Copy;
}

void TPictureRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        ADb.Execute(QStringLiteral("delete from PictureRegionParams where PictureRegionListId="
                                    "(select RegionParamId from RegionParams where ID=?)"),
                     {AParamsId});
    } catch (const ESqlError&) {
        // A failed delete leaves the rows; the common rows go all the same.
    }
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

void TPictureRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    const int ListId = ADb.GetNextId(QStringLiteral("PictureRegionList"));
    SaveRegionParams(ADb, ARegionParamsId, ListId);
    ADb.Execute(QStringLiteral("insert into PictureRegionList (ID) values(?)"), {ListId});
    TSystemConfigHandler& Config = *GSystemConfigHandler();
    for (const TRtfRegion* Item : FItems) {
        const int ItemId = ADb.GetNextId(QStringLiteral("PictureRegionParams"));
        const QString FileName = Config.MakeRelativePath(Item->GetFullFileName());
        Item->SaveColorFile();
        const int VertAlignment =
            Item->RtfType() == TRtfRegion::TypeRtf && Item->RtfInfo() ? Item->RtfInfo()->VertAlignment() : 0;
        ADb.Execute(QStringLiteral("insert into PictureRegionParams (ID,PictureRegionListId"
                                    ",RtfType,DisplayModeIndex,DisplayDelay,DisplaySpeed,FileName,ContinuousTop,"
                                    "RtfVertAlignment,ColorFile,TiaoDian,HorizontalDraw,VerticalDraw)"
                                    " values(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {ItemId, ListId, int(Item->RtfType()), Item->DisplayModeIndex(), Item->GetDisplayDelay(),
                      Item->DisplaySpeed(), FileName, int(Item->ContinuousTop()), VertAlignment,
                      Config.MakeRelativePath(Item->ColorFile()), Item->TiaoDian(), Item->HorizontalDraw(),
                      Item->VerticalDraw()});
    }
}

void TPictureRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    const qint32 ListId = LoadRegionParams(ADb, ARegionParamsId);

    // Every row is read before any item is made.
    struct TRow
    {
        int RtfType = -1;
        int DisplayModeIndex = TRtfRegion::ModeMoveUp;
        int DisplayDelay = 0;
        int DisplaySpeed = 1;
        int TiaoDian = 0;
        QString FileName;
        int VerticalDraw = 0;
        bool ContinuousTop = false;
        int VertAlignment = 1;
        QString ColorFile;
    };
    std::vector<TRow> Rows;
    try {
        TSqlStatement Query =
            ADb.Query(QStringLiteral("select * from PictureRegionParams where PictureRegionListId=?"), {ListId});
        const auto Text = [&](const QString& AColumn) {
            return Query.HasColumn(AColumn) && !Query.IsNull(AColumn) ? Query.Text(AColumn) : QString();
        };
        while (Query.Step()) {
            TRow Row;
            Row.RtfType = ColumnIntOr(Query, QStringLiteral("RtfType"), -1);
            Row.DisplayModeIndex = ColumnIntOr(Query, QStringLiteral("DisplayModeIndex"), Row.DisplayModeIndex);
            Row.DisplayDelay = ColumnIntOr(Query, QStringLiteral("DisplayDelay"), Row.DisplayDelay);
            Row.DisplaySpeed = ColumnIntOr(Query, QStringLiteral("DisplaySpeed"), Row.DisplaySpeed);
            Row.TiaoDian = ColumnIntOr(Query, QStringLiteral("TiaoDian"), Row.TiaoDian);
            Row.FileName = Text(QStringLiteral("FileName"));
            Row.VerticalDraw = ColumnIntOr(Query, QStringLiteral("VerticalDraw"), Row.VerticalDraw);
            Row.ContinuousTop = ColumnInt64Or(Query, QStringLiteral("ContinuousTop"), 0) > 0;
            Row.VertAlignment = ColumnIntOr(Query, QStringLiteral("RtfVertAlignment"), Row.VertAlignment);
            Row.ColorFile = Text(QStringLiteral("ColorFile"));
            Rows.push_back(Row);
        }
    } catch (const ESqlError&) {
        // Unreadable rows add no items.
    }

    for (const TRow& Row : Rows) {
        if (Row.RtfType < 0 || Row.RtfType > 255)
            continue;
        TRtfRegion* Item = AddItem(quint8(Row.RtfType), Row.FileName, false, false);
        if (!Item)
            continue; // a kind without a class
        Item->SetDisplayModeIndex(Row.DisplayModeIndex);
        Item->SetDisplayDelay(Row.DisplayDelay);
        Item->SetDisplaySpeed(Row.DisplaySpeed);
        Item->SetTiaoDian(Row.TiaoDian);
        Item->SetVerticalDraw(Row.VerticalDraw);
        Item->SetContinuousTop(Row.ContinuousTop);
        if (Item->RtfType() == TRtfRegion::TypeRtf && Row.VertAlignment >= 0 && Row.VertAlignment <= 2)
            Item->RtfInfo()->SetVertAlignment(quint8(Row.VertAlignment));
        Item->SetColorFile(GSystemConfigHandler()->MakeAbsolutePath(Row.ColorFile));
        Item->LoadColorFile();
    }
}
