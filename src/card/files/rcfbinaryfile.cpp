/*
 * Collects every card file of a screen into one container. The constructor picks the colour filter
 * and then calls CollectFiles, which adds the catalogue first, then for each program its program
 * file, its background file when there is one, and one area file per region that is not skipped,
 * and finally the variable-text font when any variable-text area was built. AddFile builds each
 * file's bytes and appends them with their name, keeping the body length as a running total. On a
 * USB disk, each file is built with big-endian dot words, and the recorded word ranges produce the
 * little-endian set, either lazily in SecondBuffers or in place while WriteBody writes the
 * container. CheckValuesFit repeats the value checks of the build without keeping any files.
 */
#include "card/files/rcfbinaryfile.h"

#include "card/files/bcfbinaryfile.h"
#include "card/files/cardfilemessages.h"
#include "card/files/ccfbinaryfile.h"
#include "card/files/characfbinaryfile.h"
#include "card/files/clockacfbinaryfile.h"
#include "card/files/records/datastructbinarywriter.h"
#include "card/files/dialacfbinaryfile.h"
#include "card/files/dynamictextacfbinaryfile.h"
#include "card/files/pcfbinaryfile.h"
#include "card/files/tcfbinaryfile.h"
#include "card/files/teletextacfbinaryfile.h"
#include "card/files/temperatureacfbinaryfile.h"
#include "card/files/timingacfbinaryfile.h"
#include "card/matrix/matrixtype.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/core/classregistry.h"
#include "common/files/filereplacejournal.h"
#include "common/buffers/ibuffer.h"
#include "common/core/ledexception.h"
#include "common/files/safefilewriter.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardvalues.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"

#include <QDir>

#include <limits>

namespace {

QString RegionName(const TRegionInfo& ARegion)
{
    // A region without base info gets an empty name in messages.
    return ARegion.BaseInfo() ? ARegion.BaseInfo()->Name() : QString();
}

// The matrix kind of each region type, in type order.
constexpr MatrixType RegionMatrices[] = {MatrixType::mtText,          MatrixType::mtTeleText, MatrixType::mtClock,
                                         MatrixType::mtDial,          MatrixType::mtDynamicText,
                                         MatrixType::mtTiming,        MatrixType::mtTemperature,
                                         MatrixType::mtChar};

// Casts the rendered info to the kind the region's area file needs. A mismatch throws the given
// message, or the generic mismatch naming the region when AMessage is null.
template <typename TInfo>
const TInfo& InfoOf(const TRegionInfo& ARegion, const BinaryMatrixInfo& AInfo, QString (*AMessage)())
{
    const auto* Info = dynamic_cast<const TInfo*>(&AInfo);
    if (!Info)
        throw ELedException(AMessage ? AMessage() : CardFileMessages::AreaInfoMismatch(RegionName(ARegion)));
    return *Info;
}

} // namespace

RCFBinaryFile::RCFBinaryFile(const TLedFactory* AScreen, const TBinaryFileBuildOptions& AOptions,
                             const TBuildWatch* AWatch)
    : BinaryFileBase("RCF"), FBuildOptions(AOptions)
{
    // An explicit filter in the options wins; otherwise the screen's monitor settings are used,
    // and the global filter when there is no screen.
    if (!FBuildOptions.ColorFilter)
        FBuildOptions.ColorFilter =
            AScreen ? AScreen->MonitorInfo()->ColorFilterSettings() : GetColorFilter().Settings();
    // The body starts as 2 bytes for the file-count word, matching FBodyLength's initial value;
    // with a null screen the container stays empty at that length.
    SetBodyLength(2);
    if (AScreen)
        CollectFiles(*AScreen, AWatch);
}

std::unique_ptr<BinaryFileBase> RCFBinaryFile::MakeAreaFile(const TRegionInfo& ARegion, const BinaryMatrixInfo& AInfo)
{
    // Text and Picture regions both become teletext area files. Any type not listed, such as
    // FlashText's neighbours outside this switch, falls through to the throw below.
    switch (ARegion.Type()) {
    case TRegionType::Text:
    case TRegionType::Picture:
        return std::make_unique<TeleTextACFBinaryFile>(
            InfoOf<HyperTextMatrixInfo>(ARegion, AInfo, &CardFileMessages::TeleTextInfoMissing));
    case TRegionType::Clock:
        return std::make_unique<ClockACFBinaryFile>(InfoOf<ClockBinaryMatrixInfo>(ARegion, AInfo, nullptr));
    case TRegionType::Watch:
        return std::make_unique<DialACFBinaryFile>(
            InfoOf<DialBinaryMatrixInfo>(ARegion, AInfo, &CardFileMessages::DialInfoMissing));
    case TRegionType::FlashText:
        return std::make_unique<DynamicTextACFBinaryFile>(InfoOf<DynamicBinaryMatrixInfo>(ARegion, AInfo, nullptr));
    case TRegionType::Timing:
        return std::make_unique<TimingACFBinaryFile>(
            InfoOf<TimingBinaryMatrixInfo>(ARegion, AInfo, &CardFileMessages::TimingInfoMissing));
    case TRegionType::Temperature:
        return std::make_unique<TemperatureACFBinaryFile>(
            InfoOf<TemperatureBinaryMatrixInfo>(ARegion, AInfo, &CardFileMessages::TemperatureInfoMissing));
    case TRegionType::Char:
        return std::make_unique<CharACFBinaryFile>(InfoOf<CharBinaryMatrixInfo>(ARegion, AInfo, nullptr));
    }
    throw ELedException(CardFileMessages::RegionTypeUnsupported(RegionName(ARegion)));
}

void RCFBinaryFile::CollectFiles(const TLedFactory& AScreen, const TBuildWatch* AWatch)
{
    const TMonitorInfo& Monitor = *AScreen.MonitorInfo();
    const TProgramList& Programs = *AScreen.Programs();
    // The steps the watch hears of: each program (with its background) and
    // each region.
    int Steps = 0;
    int Done = 0;
    for (int P = 0; P < Programs.Count(); ++P)
        Steps += 1 + Programs.GetItem(P)->Regions()->Count();
    const auto Step = [&] {
        if (AWatch)
            AWatch->Step(++Done, Steps);
    };
    // A cancel requested before the build starts stops it before any rendering is done.
    if (AWatch)
        AWatch->ThrowIfCancelled();

    CCFBinaryFile Catalogue(&AScreen);
    // The catalogue is always the first file, ahead of every program's files.
    AddFile(Catalogue, CatalogueFileName());
    int CharRegions = 0;
    for (int P = 0; P < Programs.Count(); ++P) {
        const TProgramInfo& Program = *Programs.GetItem(P);
        PCFBinaryFile ProgramFile(&Program, P, &Monitor, *FBuildOptions.ColorFilter);
        AddFile(ProgramFile, CCFBinaryFile::ProgramFileName(P));
        if (const std::unique_ptr<BCFBinaryFile> Background =
                BCFBinaryFile::ForProgram(Program, Monitor, *FBuildOptions.ColorFilter)) {
            AddFile(*Background, CCFBinaryFile::BackgroundFileName(P));
            for (const QString& Reason : Background->Info().LeftOut)
                FLeftOut << CardFileMessages::BackgroundLeftOut(Program.Name(), Reason);
        }
        // The program's step is reported after its program and background files, before its
        // regions are handled.
        Step();

        const TRegionList& Regions = *Program.Regions();
        for (int R = 0; R < Regions.Count(); ++R) {
            const TRegionInfo& Region = *Regions.GetItem(R);
            // A skipped region still counts as a step, but it only contributes its unreadable
            // items to LeftOut and no area file.
            if (Region.SkipOnSend())
                NoteUnreadableItems(Program, Region);
            else if (AddRegion(Program, P, R, Region, Monitor) && Region.Type() == TRegionType::Char)
                ++CharRegions;
            Step();
        }
    }

    // The font file comes last and is built once, however many variable-text regions there are.
    if (CharRegions > 0)
        AddFile(*MakeVariableTextFont(AScreen), TCFBinaryFile::FileName());
}

std::unique_ptr<TCFBinaryFile> RCFBinaryFile::MakeVariableTextFont(const TLedFactory& AScreen)
{
    const QVariantList& Settings = AScreen.SendTextSettings();
    const QString FontName = Settings.value(0).toString();
    bool IsNumber = false;
    // Setting 1 is read as trimmed text; " 12 " gives 12, while "abc", "0" or "-3" are refused
    // with the raw setting named.
    const int FontSize = Settings.value(1).toString().trimmed().toInt(&IsNumber);
    if (!IsNumber || FontSize <= 0)
        throw ELedException(CardFileMessages::FontSizeInvalid(Settings.value(1).toString()));
    auto Font = std::make_unique<TCFBinaryFile>(FontName, FontSize, AScreen.MonitorInfo()->ControlCardInfo()->Model());
    // A font whose measurements do not fit its records is refused here, not stored in its clamped
    // form.
    if (!Font->Overflows().empty())
        throw ELedException(CardFileMessages::ValuesTooLarge(CardFileMessages::VariableTextFontName(FontName, FontSize),
                                                             Font->Overflows()));
    return Font;
}

std::unique_ptr<BinaryMatrixInfo> RCFBinaryFile::RenderRegion(const TProgramInfo& AProgram, const TRegionInfo& ARegion,
                                                              const TMonitorInfo& AMonitor,
                                                              const TColorFilterSettings& AFilter)
{
    // The manager registers the matrix classes when it is first made.
    TypeMatrixPickerManager& Picker = GetTypeMatrixPickerManager();
    // The region type is used directly as an index into RegionMatrices, so the known-type check
    // must come first, before the table is read.
    const int Type = int(ARegion.Type());
    if (!IsKnownRegionType(Type) ||
        !TClassRegistry<IMatrix>::Instance().IsRegistered(GetMatrixClassName(RegionMatrices[Type])))
        throw ELedException(CardFileMessages::RegionTypeUnsupported(RegionName(ARegion)));
    // A null result is passed on without error; AddRegion treats it as nothing to send.
    std::unique_ptr<BinaryMatrixInfo> Info = Picker.Render(
        RegionMatrices[Type], &ARegion, GetScreenCardColorCode(AMonitor), AMonitor.GetBounds(), &AMonitor, AFilter);
    // An area cut to what its fields hold would show something else on the card.
    if (Info && !Info->Overflows.empty())
        throw ELedException(CardFileMessages::ValuesTooLarge(
            CardFileMessages::AreaName(AProgram.Name(), RegionName(ARegion)), Info->Overflows));
    return Info;
}

// Only clocks, dials, timings and temperatures are rendered here, and the results are discarded;
// the call exists for its exceptions. Other region kinds are not rendered.
void RCFBinaryFile::CheckValuesFit(const TLedFactory& AScreen, const TColorFilterSettings& AFilter)
{
    const TMonitorInfo& Monitor = *AScreen.MonitorInfo();
    bool CharRegions = false;
    for (const TProgramInfo* Program : *AScreen.Programs()) {
        for (const TRegionInfo* Region : *Program->Regions()) {
            if (Region->SkipOnSend())
                continue;
            switch (Region->Type()) {
            case TRegionType::Clock:
            case TRegionType::Watch:
            case TRegionType::Timing:
            case TRegionType::Temperature:
                RenderRegion(*Program, *Region, Monitor, AFilter);
                break;
            case TRegionType::Char:
                CharRegions = true;
                break;
            default:
                break;
            }
        }
    }
    // As in the build, the font is measured at most once for all variable-text regions.
    if (CharRegions)
        MakeVariableTextFont(AScreen);
}

bool RCFBinaryFile::AddRegion(const TProgramInfo& AProgram, int AProgramIndex, int ARegionIndex,
                              const TRegionInfo& ARegion, const TMonitorInfo& AMonitor)
{
    const std::unique_ptr<BinaryMatrixInfo> Info =
        RenderRegion(AProgram, ARegion, AMonitor, *FBuildOptions.ColorFilter);
    if (!Info) {
        // Nothing of it could be made for the card: the sender is told.
        const bool NoText = ARegion.Type() == TRegionType::FlashText &&
                            static_cast<const TFlashTextRegionInfo&>(ARegion).IsEmpty();
        FLeftOut << CardFileMessages::RegionLeftOut(AProgram.Name(), RegionName(ARegion), NoText);
        return false;
    }
    // The area file holds a reference to *Info, so Info must outlive Area; both are locals
    // destroyed after AddFile has built the bytes.
    const std::unique_ptr<BinaryFileBase> Area = MakeAreaFile(ARegion, *Info);
    AddFile(*Area, PCFBinaryFile::AreaFileName(AProgramIndex, ARegionIndex));
    // Partial losses inside a built area are reported per item, unlike the whole-region message
    // above.
    for (const QString& Reason : Info->LeftOut)
        FLeftOut << CardFileMessages::ItemLeftOut(AProgram.Name(), RegionName(ARegion), Reason);
    return true;
}

void RCFBinaryFile::NoteUnreadableItems(const TProgramInfo& AProgram, const TRegionInfo& ARegion)
{
    // Left out as empty: its rich texts hold no text, or cannot be read.
    if (const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(&ARegion)) {
        for (const QString& Reason : Picture->UnreadableItems())
            FLeftOut << CardFileMessages::ItemLeftOut(AProgram.Name(), RegionName(ARegion), Reason);
    }
}

void RCFBinaryFile::AddFile(BinaryFileBase& AFile, const QString& AName)
{
    // Outside USB-disk builds, each file is built once with the options as given, and no word
    // ranges are kept.
    if (!FBuildOptions.ForUsbDisk) {
        AddBuffer(AFile.BuildBytes(FBuildOptions), AName);
        return;
    }
    // Built once with big-endian dot words; the little-endian variant is the
    // same bytes with those words turned round, made when it is written.
    TBinaryFileBuildOptions Options = FBuildOptions;
    Options.BigEndianWords = true;
    AddBuffer(AFile.BuildBytes(Options), AName);
    FWordRanges.push_back(AFile.WordRanges());
}

void RCFBinaryFile::AddBuffer(const QByteArray& ABytes, const QString& AName)
{
    // Each file adds its size plus 20; for example, files of 100 and 50 bytes take the length from
    // 2 to 122 and then to 192. The 64-bit total is clamped to the int32 maximum.
    FBodyLength += ABytes.size() + 20;
    FBuffers.append(ABytes);
    FFileNames.append(AName);
    SetBodyLength(qint32(std::min<qint64>(FBodyLength, std::numeric_limits<qint32>::max())));
}

const QByteArrayList& RCFBinaryFile::SecondBuffers() const
{
    // The list is rebuilt only when its count differs from FBuffers. Outside USB builds, it stays
    // empty.
    if (FBuildOptions.ForUsbDisk && FSecondBuffers.size() != FBuffers.size()) {
        FSecondBuffers.clear();
        for (qsizetype I = 0; I < FBuffers.size(); ++I)
            FSecondBuffers.append(WithOtherWordOrder(FBuffers.at(I), FWordRanges.at(size_t(I))));
    }
    return FSecondBuffers;
}

qint64 RCFBinaryFile::GetContentSize() const
{
    qint64 Size = 0;
    for (const QByteArray& Buffer : FBuffers)
        Size += Buffer.size();
    return Size;
}

void RCFBinaryFile::SaveFilesToFolder(const QString& AFolder, bool ASecondVariant) const
{
    const QDir Folder(AFolder);
    if (!Folder.exists())
        throw ELedException(CardFileMessages::FolderMissing(QDir::toNativeSeparators(AFolder)));
    // The second set is used only when it was built; otherwise ASecondVariant is ignored and the
    // big-endian files are written.
    const QByteArrayList& Files = ASecondVariant && FBuildOptions.ForUsbDisk ? SecondBuffers() : FBuffers;
    // The files are one set: a failure puts back every file the save replaced.
    TFileReplaceJournal Journal;
    for (qsizetype I = 0; I < Files.size(); ++I) {
        const QString Path = Folder.filePath(FFileNames.at(I));
        try {
            TSafeFileWriter::WriteFile(Path, Files.at(I));
        } catch (const EFileWriteError& Error) {
            // What the undo could not put back is told with the failure, as
            // it is once the save has ended.
            QStringList Told{CardFileMessages::WriteFailed(QDir::toNativeSeparators(Path)) + QLatin1Char(' ') +
                             Error.Message()};
            // The rollback runs before the throw, and any files it could not restore are appended
            // to the message.
            Told << TFileReplaceJournal::NotRestoredLines(Journal.Rollback());
            throw ELedException(Told.join(QStringLiteral("\r\n")));
        }
    }
    // The replacements are committed only after every file has been written.
    Journal.Commit();
}

void RCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    // The table holds one name record per file, and its position is recorded so that the record's
    // offset can be patched once the file's bytes are placed.
    ABuffer.PutInt16(int(FFileNames.size()));
    QList<int> Entries;
    for (const QString& Name : FFileNames) {
        Entries.append(ABuffer.Position());
        DataStructBinaryWriter::WriteFileName(
            ABuffer, FILENAMEPARADCB::Create(DataStructBinaryWriter::NameToBytes(Name)));
    }
    // The second variant: each file's bytes, then its dot words turned round
    // where they now stand.
    const bool Second = FBuildOptions.ForUsbDisk && FWriteSecondVariant;
    for (qsizetype I = 0; I < FBuffers.size(); ++I) {
        // The file's entry is patched to the position its bytes start at, just before they are
        // written.
        PatchOffset(ABuffer, Entries.at(I));
        const int Start = ABuffer.Position();
        ABuffer.PutBytes(FBuffers.at(I), 0, int(FBuffers.at(I).size()), false);
        // The word ranges are relative to the file's own start, hence Start + WordsAt.
        if (Second)
            for (const auto& [WordsAt, Length] : FWordRanges.at(size_t(I)))
                TurnWords(ABuffer, Start + WordsAt, Length);
    }
}

void RCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
