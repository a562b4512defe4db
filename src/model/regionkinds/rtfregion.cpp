/*
 * Implements a picture region's item: its kind, file, display settings, colours and rendered
 * preview pages. Every constructed item adds itself to a process-wide set under a mutex and
 * removes itself when destroyed, so FileNamedByOthers can find other items that use the same
 * absolute file. Setters announce Settings through the change target, and some also ask the owning
 * region to reload through UpdateOwner. Preview pages are replaced and copied under FPagesLock, so
 * they can be written and read from different threads.
 */
#include "model/regionkinds/rtfregion.h"

#include "common/colour/ledcolorpicker.h"
#include "common/files/regularfilereader.h"
#include "common/graphics/picturefilecheck.h"
#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"
#include "model/regions/displaymodes.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regions/regioncolorfile.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/systemrtfregion.h"
#include "render/office/officehandler.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/vertalignment.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>

namespace {

// Every item alive, so that a file's other users can be found before it is
// deleted. Items are made on more than one thread (the copies a send works
// on), hence the lock.
struct TLiveItems
{
    std::mutex Lock;
    QSet<const TRtfRegion*> Items;
};

TLiveItems& LiveItems()
{
    static TLiveItems Live;
    return Live;
}

QString AbsoluteOf(const QString& AFileName)
{
    return QFileInfo(QDir::fromNativeSeparators(AFileName)).absoluteFilePath();
}

} // namespace

TRtfRegion::TRtfRegion(quint8 ARtfType, TPictureRegionInfo* AOwner)
    : FOwner(AOwner), FRtfType(ARtfType), FOfficeHandler(std::make_unique<TOfficeHandler>())
{
    TLiveItems& Live = LiveItems();
    std::lock_guard Guard(Live.Lock);
    Live.Items.insert(this);
}

TRtfRegion::~TRtfRegion()
{
    TLiveItems& Live = LiveItems();
    std::lock_guard Guard(Live.Lock);
    Live.Items.remove(this);
}

bool TRtfRegion::FileNamedByOthers(const TRtfRegion& AItem, const QString& AFileName)
{
    // Paths are compared in absolute form after converting native separators. The item itself,
    // library items and items with no file name are skipped.
    const QString Wanted = AbsoluteOf(AFileName);
    TLiveItems& Live = LiveItems();
    std::lock_guard Guard(Live.Lock);
    for (const TRtfRegion* Other : std::as_const(Live.Items)) {
        if (Other != &AItem && Other->RtfType() != TypeSystem && !Other->FileName().isEmpty() &&
            AbsoluteOf(Other->GetFullFileName()) == Wanted)
            return true;
    }
    return false;
}

void TRtfRegion::CreateRtfInfo()
{
    // Replacing FRtfInfo drops any previous one; the new one starts left-aligned and centred.
    FRtfInfo = std::make_unique<TRtfInfo>();
    FRtfInfo->SetHorzAlignment(TRtfInfo::AlignLeft);
    FRtfInfo->SetVertAlignment(vaCenter);
}

void TRtfRegion::DoChange()
{
    FChangeTarget.Announce(TChangedProperty::Settings);
}

void TRtfRegion::UpdateOwner()
{
    if (FOwner)
        FOwner->UpdateFromEditor(nullptr);
}

void TRtfRegion::TakeOwnFile(const QString& AFileName)
{
    FFileName = AFileName;
    FOwnsFile = true;
    DoChange();
}

void TRtfRegion::SetFitMode(qint32 AValue)
{
    // There is no equality check, so setting the same mode still announces a change.
    FFitMode = AValue;
    DoChange();
}

// Preview pages ---------------------------------------------------------------

int TRtfRegion::PagesCount() const
{
    std::lock_guard Lock(FPagesLock);
    return FPages.Count();
}

std::unique_ptr<TLedBitmap> TRtfRegion::CopyOfPage(int AIndex) const
{
    std::lock_guard Lock(FPagesLock);
    if (AIndex < 0 || AIndex >= FPages.Count())
        return nullptr;
    // Returns a copy, so the caller's picture survives a later SetPages that replaces the list.
    return std::make_unique<TLedBitmap>(*FPages.Items(AIndex));
}

void TRtfRegion::SetPages(std::vector<std::unique_ptr<TLedBitmap>> APages)
{
    std::vector<std::unique_ptr<TLedBitmap>> Old;
    {
        std::lock_guard Lock(FPagesLock);
        while (!FPages.IsEmpty())
            Old.emplace_back(FPages.ExtractAt(FPages.Count() - 1));
        // The list takes ownership of each page through release, leaving APages holding nulls.
        for (auto& Page : APages)
            FPages.Add(Page.release());
    }
    // The old pages are freed here, outside the lock.
}

void TRtfRegion::ClearPages()
{
    SetPages({});
}

// Display settings ----------------------------------------------------------------

void TRtfRegion::SetDisplayModeIndex(int AValue)
{
    // Only this one case reloads the owner: switching to move-up while continuous top is already
    // on. That resets the alignment to top and the delay to 0. No case here announces Settings,
    // and any other mode change only stores the value.
    if (AValue == FDisplayModeIndex)
        return;
    FDisplayModeIndex = AValue;
    if (AValue == ModeMoveUp && FContinuousTop) {
        if (FRtfInfo)
            FRtfInfo->SetVertAlignment(vaTop);
        FDisplayDelay = 0;
        UpdateOwner();
    }
}

int TRtfRegion::GetDisplayDelay() const
{
    // The delay is reported as 0 while continuous scrolling is on, whatever FDisplayDelay holds.
    return IsContinuousTop() ? 0 : FDisplayDelay;
}

void TRtfRegion::SetContinuousTop(bool AValue)
{
    if (AValue == FContinuousTop)
        return;
    FContinuousTop = AValue;
    // Both conditions are needed, because continuous top only counts in move-up mode (see
    // IsContinuousTop).
    if (FDisplayModeIndex == ModeMoveUp && AValue) {
        // Only the kinds with an alignment have one to change.
        if (FRtfInfo)
            FRtfInfo->SetVertAlignment(vaTop);
        FDisplayDelay = 0;
    }
    // Any real change, on or off, reloads the owner and announces Settings.
    UpdateOwner();
    DoChange();
}

bool TRtfRegion::IsContinuousTop() const
{
    return FDisplayModeIndex == ModeMoveUp && FContinuousTop;
}

// Kind -------------------------------------------------------------------------------

bool TRtfRegion::IsAnimated() const
{
    return FRtfType == TypeGif;
}

AnimateType TRtfRegion::GetAnimateType() const
{
    // Continuous top overrides the animation of the display mode.
    if (IsContinuousTop())
        return AnimateType::Animator891; // the continuous scroll upwards (52)
    return GetDisplayModeAnimateType(FDisplayModeIndex);
}

// Files -------------------------------------------------------------------------------

QString TRtfRegion::GetFullFileName() const
{
    return GSystemConfigHandler()->MakeAbsolutePath(FFileName);
}

QString TRtfRegion::GetGridBitmapFileName() const
{
    // The table picture sits beside the table file with ".bmp" appended: "t.grd" becomes
    // "t.grd.bmp".
    return GetFullFileName() + QStringLiteral(".bmp");
}

QString TRtfRegion::UnreadableReason(bool ADecodeFailed) const
{
    switch (FRtfType) {
    case TypePicture:
    case TypeGif:
        return TPictureFileCheck::HeaderRefusal(GetFullFileName(), ADecodeFailed);
    case TypeGrid:
        // While decoding has not failed, a missing table picture is judged by the table file,
        // since RebuildGridBitmap can remake the picture from it; otherwise the picture's header
        // is checked.
        if (!ADecodeFailed && !QFileInfo::exists(GetGridBitmapFileName()))
            return TRegularFileReader::Refusal(GetFullFileName());
        return TPictureFileCheck::HeaderRefusal(GetGridBitmapFileName(), ADecodeFailed);
    case TypeSystem: {
        const auto* Library = dynamic_cast<const TSystemRtfRegion*>(this);
        QByteArray Picture;
        // For a library item, an empty string means the picture can be read.
        if (!ADecodeFailed && Library &&
            ResourceHelper::LoadLibraryPicture(Library->Category(), Library->Index(), Picture) == 1)
            return QString();
        return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.LibraryPictureMissing"),
                                                 QStringLiteral("图库中没有可用的图片 %s。"), {FFileName});
    }
    default:
        return TRegularFileReader::Refusal(GetFullFileName());
    }
}

// Colours -------------------------------------------------------------------------------

void TRtfRegion::LoadColorFile()
{
    // The part of the file that could not be read is kept and passed back to Save;
    // FillRandomColors then runs after every load.
    FColorFileUnread = TRegionColorFile::Load(FColorFile, FColors, QStringLiteral("Picture region"));
    FillRandomColors();
}

void TRtfRegion::SaveColorFile() const
{
    // Save returns the file name it used, and that name is stored back in FColorFile.
    FColorFile = TRegionColorFile::Save(FColorFile, FColors, QStringLiteral("Picture region"), FColorFileUnread);
}

void TRtfRegion::CopyColorsFrom(const TRtfRegion& ASource)
{
    // FColorFile itself is not copied; only the colours and the unread part are.
    FColors.Assign(ASource.FColors);
    FColorFileUnread = ASource.FColorFileUnread;
}

void TRtfRegion::ForgetColorFile()
{
    FColorFile.clear();
    FColorFileUnread.Clear();
}

void TRtfRegion::FillRandomColors()
{
    // Without an owner, a colour mode and grayed value of 0 are used.
    quint8 ColorMode = 0;
    quint8 ColorGrayed = 0;
    if (FOwner) {
        ColorMode = FOwner->GetColorMode();
        ColorGrayed = FOwner->GetColorGrayed();
    }
    TLedColorPicker::FillRandomColors(FColors, ColorMode, ColorGrayed);
}
