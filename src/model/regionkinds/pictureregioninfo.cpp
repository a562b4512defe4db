/*
 * Keeps a picture region's ordered list of items, one per shown file (RTF, picture, GIF, library
 * picture, Word, Excel or table), and which of them is current. AddItem makes each item by its
 * RtfType, points its change events at the region, copies the region's display settings into it
 * and makes it the current item. FItemsLock guards the list where the preview's frame thread may
 * be reading it: adding, deleting, exchanging and setting the notifier. The atomic current index
 * can therefore be read without the lock. The database methods write a PictureRegionList row plus
 * one PictureRegionParams row per item, and read them back by collecting every row first and then
 * adding each item through AddItem.
 */
#include "model/regionkinds/pictureregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/files/safefilewriter.h"
#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"
#include "model/program/backgrounddata.h"
#include "model/storage/columnvalues.h"
#include "model/project/projectfiles.h"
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
#include "render/office/officehandler.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/signolerichedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

bool HasVisibleText(const QString& AText)
{
    // A text counts as visible when any character is not white space, not a null character and not
    // a control character.
    return std::any_of(AText.begin(), AText.end(), [](QChar C) { return !C.isSpace() && !C.isNull() && C.category() != QChar::Other_Control; });
}

} // namespace

// Construction ---------------------------------------------------------------------

TPictureRegionInfo::TPictureRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                       qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::Picture, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // The RTF maker starts with the screen's background colour.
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
    // Unhooks this region from the table library's bitmap callbacks.
    TGridCtrlLib::ReleaseBitmapHandler(this);
    FLoadedItem = nullptr;
}

void TPictureRegionInfo::SetNotifier(TProjectNotifier* ANotifier)
{
    TRegionInfo::SetNotifier(ANotifier);
    // The frame thread walks FItems, so the items are retargeted under the lock.
    std::lock_guard Lock(FItemsLock);
    for (TRtfRegion* Item : FItems) {
        Item->SetChangeTarget(ChangeTarget());
        if (Item->RtfInfo())
            Item->RtfInfo()->SetChangeTarget(ChangeTarget());
    }
}

std::unique_ptr<TRtfRegion> TPictureRegionInfo::CreateItem(quint8 ARtfType, TPictureRegionInfo* AOwner)
{
    // Seven RtfType values have a class; any other value gives null, and AddItem then adds
    // nothing.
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
    // Each side is at least 1, even when the inner rectangle is empty.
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
    // An index out of range, such as -1 once the last item is deleted, gives null instead of
    // failing.
    return Index >= 0 && Index < FItems.Count() ? FItems.Items(Index) : nullptr;
}

void TPictureRegionInfo::SetCurrentItemIndex(qint32 AIndex)
{
    // Setting the same index does nothing, so it does not trigger UpdateFromEditor.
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
            // The category is clamped to 0–255 to fit the byte that SetCategory takes.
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
    // The item is added even when its library name could not be parsed.
    Item->SetFileName(AFileName);
    Item->SetOwnsFile(AOwnsFile);
    if (Item->IsOfficeItem()) {
        const TRtfRegion* Added = Item.get();
        // The lambda holds a raw pointer to the item, used only to tell which item is ready.
        // Because the handler is the context object, the connection is removed when the handler is
        // destroyed.
        QObject::connect(Item->OfficeHandler(), &TOfficeHandler::PagesReady, Item->OfficeHandler(),
                         [this, Added] { OfficePagesReady(Added); });
    }

    TRtfRegion* Result = Item.get();
    {
        std::lock_guard Lock(FItemsLock);
        FItems.Add(Item.release());
        // The new item becomes current directly, without UpdateFromEditor; ARefresh decides
        // whether the editor is refreshed.
        FCurrentItemIndex.store(FItems.Count() - 1);
    }
    DoChange();
    if (ARefresh)
        UpdateFromEditor(nullptr);
    return Result;
}

TRtfRegion* TPictureRegionInfo::AddPictureItem(quint8 ARtfType, const QString& AFileName, const QImage& AFirstFrame)
{
    TRtfRegion* Item = AddItem(ARtfType, AFileName, false, false);
    // The item is added without a refresh, and the given first frame then updates the region, so
    // the picture does not have to be decoded again.
    if (Item)
        DoUpdate(QString(), nullptr, &AFirstFrame);
    return Item;
}

void TPictureRegionInfo::DeleteCurrentItem()
{
    const qint32 Index = FCurrentItemIndex.load();
    if (Index < 0 || Index >= FItems.Count())
        return;
    // Deleting the item whose picture is loaded also drops its table pages and decoded picture, so
    // they cannot be shown for another item.
    if (FLoadedItem == FItems.Items(Index)) {
        FLoadedItem = nullptr;
        FTablePages.reset();
        FItemPicture = TLedBitmap();
        FItemDecoded = false;
    }
    std::lock_guard Lock(FItemsLock);
    FItems.Delete(Index);
    // The previous item becomes current. For example, deleting index 2 of 4 makes index 1 current;
    // deleting index 0 makes the new index 0 current, or -1 when the list is now empty.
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
    // OnChange is raised before the colours are replaced; FillRandomColors then refills the random
    // colours from the new list.
    DoChange();
    AEditor.GetLedColors(Item->Colors(), GetColorMode(), GetColorGrayed());
    Item->FillRandomColors();
}

quint8 TPictureRegionInfo::OfficeRtfTypeOf(const QString& AFileName)
{
    // Any file that does not match the Excel filter is treated as a Word document.
    return FileMatchesFilter(AFileName, FileFilterExcelIndex) ? TRtfRegion::TypeExcel : TRtfRegion::TypeWord;
}

bool TPictureRegionInfo::IsEmpty() const
{
    for (const TRtfRegion* Item : FItems) {
        // Any item that is not an RTF item counts as content, so the region is not empty.
        if (Item->RtfType() != TRtfRegion::TypeRtf)
            return false;
        const QString FileName = Item->GetFullFileName();
        // A missing file adds no text. A region with no items, or only empty or unreadable RTF
        // files, is empty.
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

QStringList TPictureRegionInfo::UnreadableItems() const
{
    QStringList Reasons;
    for (const TRtfRegion* Item : FItems) {
        // The reasons are collected in item order, and an empty reason means the item is readable.
        if (QString Reason = Item->UnreadableReason(); !Reason.isEmpty())
            Reasons << Reason;
    }
    return Reasons;
}

// Rows ---------------------------------------------------------------------------------------

void TPictureRegionInfo::AfterSave()
{
    // After a save, no item owns its file any longer.
    for (TRtfRegion* Item : FItems)
        Item->SetOwnsFile(false);
}

std::unique_ptr<TRegionInfo> TPictureRegionInfo::Clone(TProjectDatabase& ADb) const
{
    std::unique_ptr<TRegionInfo> Copy = CloneAs<TPictureRegionInfo>(ADb);
    // The copy must not share item files with this region, so the files are separated after the
    // common clone.
    TProjectFiles::SeparateCopiedRegion(*this, *Copy);
    return Copy;
}

void TPictureRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        // Removes every item row of this region's list, found through the RegionParams row.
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
    // The list ID is taken first, because the common row links to it and every item row below
    // carries it.
    const int ListId = ADb.GetNextId(QStringLiteral("PictureRegionList"));
    SaveRegionParams(ADb, ARegionParamsId, ListId);
    ListRows().Insert(ADb, *this, {ListId});
    for (const TRtfRegion* Item : FItems) {
        const int ItemId = ADb.GetNextId(QStringLiteral("PictureRegionParams"));
        // The item's colour file is written only when the database keeps side files, the same
        // condition LoadFromDatabase uses to read it back.
        if (ADb.KeepsSideFiles())
            Item->SaveColorFile();
        ItemRows().Insert(ADb, *Item, {ItemId, ListId});
    }
}

void TPictureRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    const qint32 ListId = LoadRegionParams(ADb, ARegionParamsId);

    // Every row is read before any item is made.
    struct TRow
    {
        // The defaults match the values a new region starts with. RtfType -1 marks a row without a
        // usable type, and that row is skipped below.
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
            // Rows read before a failing step are kept, and they still become items.
            Rows.push_back(Row);
        }
    } catch (const ESqlError&) {
        // Unreadable rows add no items.
    }

    for (const TRow& Row : Rows) {
        // Types outside a byte cannot be passed to AddItem and are skipped.
        if (Row.RtfType < 0 || Row.RtfType > 255)
            continue;
        // AddItem copies the region's display settings and makes the item current, with no
        // refresh. The row's own values then replace those settings.
        TRtfRegion* Item = AddItem(quint8(Row.RtfType), Row.FileName, false, false);
        if (!Item)
            continue; // a kind without a class
        Item->SetDisplayModeIndex(Row.DisplayModeIndex);
        Item->SetDisplayDelay(Row.DisplayDelay);
        Item->SetDisplaySpeed(Row.DisplaySpeed);
        Item->SetTiaoDian(Row.TiaoDian);
        Item->SetVerticalDraw(Row.VerticalDraw);
        Item->SetContinuousTop(Row.ContinuousTop);
        // Only RTF items have their vertical alignment set, and only for values 0 to 2; other
        // values keep the item's default.
        if (Item->RtfType() == TRtfRegion::TypeRtf && Row.VertAlignment >= 0 && Row.VertAlignment <= 2)
            Item->RtfInfo()->SetVertAlignment(quint8(Row.VertAlignment));
        // The stored colour-file path is turned into an absolute path before it is used.
        Item->SetColorFile(GSystemConfigHandler()->MakeAbsolutePath(Row.ColorFile));
        if (ADb.KeepsSideFiles())
            Item->LoadColorFile();
    }
}
