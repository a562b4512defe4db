/*
 * Lets the user edit a picture region's table (grid) items and turns each table into a picture.
 * RefreshGridItems opens the grid library's dialog for one table item or for all of them. Before
 * each dialog it stores the item's index in FTableEditIndex and points the library's bitmap
 * handler at GridBitmapReceived, which reads that index to know where the picture goes.
 * RebuildGridBitmap renders the picture straight from the table file, without a dialog. Both write
 * a 24-bit BMP at the path GetGridBitmapFileName gives.
 */
#include "model/regionkinds/pictureregioninfo.h"

#include "common/files/safefilewriter.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "render/tables/gridctrllib.h"
#include "render/tables/gridtable.h"
#include "render/tables/gridtablerenderer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Writes APicture as a 24-bit BMP file; on failure the old file stays.
bool SaveBmp24(const QImage& APicture, const QString& AFileName)
{
    // An empty image writes nothing, so any existing picture file is kept.
    if (APicture.isNull())
        return false;
    // The picture is encoded into memory first, so a failed encode never touches the file on disk.
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!APicture.convertToFormat(QImage::Format_RGB888).save(&Buffer, "BMP"))
        return false;
    // The result of mkpath is not checked; a folder that cannot be made shows up as the write
    // error below.
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    try {
        TSafeFileWriter::WriteFile(AFileName, Bytes);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(Error.Message());
        return false;
    }
    return true;
}

} // namespace

// Tables ------------------------------------------------------------------------------------

int TPictureRegionInfo::RefreshGridItems(int AIndex, QStringList* AFailures)
{
    // Counts the dialogs that reported an edit. A table that throws is logged, added to AFailures
    // as a translated message when AFailures is given, and the loop goes on with the next table.
    int Edited = 0;
    bool AnyTable = false;
    for (int Index = 0; Index < FItems.Count(); ++Index) {
        // AIndex -1 means every item. Any other value selects only that index, and nothing happens
        // if that item is not a table.
        if (AIndex != -1 && Index != AIndex)
            continue;
        const TRtfRegion* Item = FItems.Items(Index);
        if (Item->RtfType() != TRtfRegion::TypeGrid)
            continue;
        AnyTable = true;
        // This must be set before the dialog opens, because the handler installed next writes the
        // picture to the item at this index.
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
            if (AFailures) {
                AFailures->append(GLanguageHandler()->GetMessageFmt(
                    QStringLiteral("Comm.TableNotSaved"), QStringLiteral("表格文件 %s 未能保存：%s"),
                    {QDir::toNativeSeparators(Item->GetFullFileName()), E.Message()}));
            }
        }
    }
    // Only the all-tables run reloads the current item, and only when it found a table; a
    // single-index run leaves the reload to its caller.
    if (AIndex == -1 && AnyTable)
        UpdateFromEditor(nullptr);
    return Edited;
}

void TPictureRegionInfo::GridBitmapReceived(const TLedBitmap& ABitmap, int ALeft, int ATop, int AA, int AB)
{
    Q_UNUSED(AA);
    Q_UNUSED(AB);
    // Throws when the stored index no longer names a table item, for example after items were
    // removed or retyped.
    if (FTableEditIndex < 0 || FTableEditIndex >= FItems.Count()
        || FItems.Items(FTableEditIndex)->RtfType() != TRtfRegion::TypeGrid)
        throw EGridTableError(QStringLiteral("The picture of the table has no table item to go to."));
    const TRtfRegion& Item = *FItems.Items(FTableEditIndex);
    const QImage Source = ABitmap.Image().convertToFormat(QImage::Format_RGB888);
    // Clamping keeps the cut inside the image. For a 100x50 image, ALeft 120 gives Left 100 and a
    // zero-width cut, which the empty check below reports as an error.
    const int Left = std::clamp(ALeft, 0, Source.width());
    const int Top = std::clamp(ATop, 0, Source.height());
    const QImage Cut = Source.copy(Left, Top, Source.width() - Left, Source.height() - Top);
    const QString FileName = Item.GetGridBitmapFileName();
    if (Cut.isNull() || Cut.width() <= 0 || Cut.height() <= 0)
        throw EGridTableError(QStringLiteral("The picture of the table %1 is empty.").arg(FileName));
    if (!SaveBmp24(Cut, FileName))
        throw EGridTableError(QStringLiteral("The picture of the table cannot be written to %1.").arg(FileName));
}

// Returns true only when the table file loaded, rendered and its picture was written. A failed
// write and an EGridTableError are both logged and give false.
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
