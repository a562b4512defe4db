#include "model/screen/monitorinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"
#include "common/log/loghandler.h"
#include "model/storage/columnvalues.h"

#include "common/colour/colorfilter.h"
#include "common/config/scanfilepair.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "common/files/regularfilereader.h"
#include "common/text/languagehandler.h"
#include "model/screen/cardmodelinfohandler.h"

#include <QDir>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <limits>

namespace {

const QChar NameSuffixSeparator = QLatin1Char('\t');

// The card models whose automatic dot frequency follows the width in the
// finer steps of GetDefaultDotFrequency.
bool UsesDefaultDotFrequency(const QString& Model)
{
    static const QStringList Models = {
        QStringLiteral("M4"), QStringLiteral("M8"), QStringLiteral("M16"), QStringLiteral("M32"),
        QStringLiteral("M6"), QStringLiteral("M8E"), QStringLiteral("M64E"),
    };
    return Models.contains(Model, Qt::CaseSensitive);
}

// An integer of the configuration; Default when the text is no integer.
qint32 ConfigInt(const QString& Key, qint32 Default)
{
    const QString Text = GSystemConfigHandler()->GetParametersModeValue(Key, QString::number(Default));
    bool Ok = false;
    const qint32 Value = Text.trimmed().toInt(&Ok, 10);
    return Ok ? Value : Default;
}

qint32 AtLeastOneDot(qint32 AValue)
{
    return std::max<qint32>(AValue, 1);
}

quint8 ClampGrey(int AValue)
{
    return quint8(std::clamp<int>(AValue, 0, TMonitorInfo::MaxColorGrayed));
}

quint8 ClampByte(int AValue)
{
    return quint8(std::clamp<int>(AValue, 0, 255));
}

// The values of one ScreenInfo row and its ScreenParams row, read whole
// before any of them is applied.
struct TScreenRows
{
    QString Name;
    QString NameSuffix;
    bool IsClone = false;

    bool HasParams = false;
    qint32 Width = 1;
    qint32 Height = 1;
    int ColorMode = 0;
    int ColorGrayed = 0;
    qint32 Threshold = 0;
    qint32 DotFrequency = 0;
    bool DotFrequencyAuto = false;
    qint32 LineBlanking = 0;
    bool LineBlankingAuto = false;
    qint32 InterlaceControl = 0;
    double GammaReviseValue = 0.0;
    bool UseAdvancedConfig = false;
    int TimingStatus = 0;
    int BrightnessStatus = 0;
    int OcStatus = 0;
    int DisplayId = 0;
    int CommunicationParamId = 0;
    int ControlCardId = 0;
    qint32 ScanSetIndex = 0;
    // CfgFile and BoardType: the board type's scan-file pair, or its name
    // in "configs.xml", beside the index (TStoredBoardType).
    TStoredBoardType BoardType;
};

// The gamma column as a number. It holds a REAL; a text (a file written
// elsewhere with a decimal comma) is read with either separator, and
// anything that is no number gives 0, which the caller refuses.
double StoredGamma(const QVariant& Value)
{
    if (Value.typeId() != QMetaType::QString)
        return Value.toDouble();
    bool Ok = false;
    const double Number = Value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&Ok);
    return Ok ? Number : 0.0;
}

// False when there is no ScreenInfo row AId; throws ESqlError when a row
// cannot be read.
bool ReadScreenRows(TProjectDatabase& ADb, int AId, TScreenRows& Rows)
{
    {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from ScreenInfo where ID=?"), {AId});
        if (!Query.Step())
            return false;
        const QString Stored = Query.Text(QStringLiteral("Name"));
        const qsizetype Tab = Stored.indexOf(NameSuffixSeparator);
        if (Tab >= 0) {
            Rows.Name = Stored.left(Tab);
            Rows.NameSuffix = Stored.mid(Tab + 1);
        } else {
            Rows.Name = Stored;
        }
        Rows.IsClone = Query.Bool(QStringLiteral("IsClone"));
    }

    TSqlStatement Query = ADb.Query(QStringLiteral("select * from ScreenParams where ScreenId=?"), {AId});
    if (!Query.Step())
        return true;
    Rows.HasParams = true;
    Rows.Width = Query.Int(QStringLiteral("Width"));
    Rows.Height = Query.Int(QStringLiteral("Height"));
    Rows.ColorMode = Query.Int(QStringLiteral("ColorMode"));
    Rows.ColorGrayed = Query.Int(QStringLiteral("ColorGrayed"));
    Rows.Threshold = Query.Int(QStringLiteral("Threshold"));
    Rows.DotFrequency = Query.Int(QStringLiteral("DotFrequency"));
    Rows.DotFrequencyAuto = Query.Bool(QStringLiteral("DotFrequencyAuto"));
    Rows.LineBlanking = Query.Int(QStringLiteral("LineBlanking"));
    Rows.LineBlankingAuto = Query.Bool(QStringLiteral("LineBlankingAuto"));
    Rows.InterlaceControl = Query.Int(QStringLiteral("InterlaceControl"));
    Rows.GammaReviseValue = StoredGamma(Query.Value(QStringLiteral("GammaReviseValue")));
    Rows.UseAdvancedConfig = Query.Bool(QStringLiteral("UseAdvancedConfig"));
    Rows.TimingStatus = Query.Int(QStringLiteral("TimingStatus"));
    Rows.BrightnessStatus = Query.Int(QStringLiteral("BrightnessStatus"));
    Rows.OcStatus = Query.Int(QStringLiteral("OcStatus"));
    Rows.DisplayId = Query.Int(QStringLiteral("DisplayId"));
    Rows.CommunicationParamId = Query.Int(QStringLiteral("CommunicationParamId"));
    Rows.ControlCardId = Query.Int(QStringLiteral("ControlCardId"));
    Rows.ScanSetIndex = Query.Int(QStringLiteral("ScanSetIndex"));
    Rows.BoardType.Pair = Query.Text(QStringLiteral("CfgFile"));
    Rows.BoardType.Name = Query.Text(QStringLiteral("BoardType"));
    return true;
}

// Card storage in bytes of a capacity in KB, kept within 0..INT32_MAX.
qint32 CapacityBytes(qint32 CapacityKB)
{
    const qint64 Bytes = qint64(std::max<qint32>(CapacityKB, 0)) << 10;
    return qint32(std::min<qint64>(Bytes, std::numeric_limits<qint32>::max()));
}

// The texts of a board type the list of board types no longer holds (kept
// in the card files' section, where the send and the export name it).
QString BoardTypeNotListed(const QString& AName, const QString& AFile)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("CardFiles.BoardTypeNotListed"),
                                             QStringLiteral("单元板类型“%s”（%s）已不在单元板类型列表中。"),
                                             {AName, AFile});
}

QString BoardTypeNumberNotListed(qint64 ANumber, qint64 ACount)
{
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("CardFiles.BoardTypeNumberNotListed"),
        QStringLiteral("屏幕的单元板类型（第 %d 项）不在单元板类型列表中，列表只有 %d 项。"), {ANumber, ACount});
}

} // namespace

bool IsValidGammaReviseValue(float AValue)
{
    return AValue >= 1.0f && AValue <= 4.0f;
}

TMonitorInfo::TMonitorInfo()
    : FWidth(AtLeastOneDot(ConfigInt(QStringLiteral("Width"), 512))),
      FHeight(AtLeastOneDot(ConfigInt(QStringLiteral("Height"), 64))),
      FDotFrequency(GetDefaultDotFrequency(FWidth)),
      FLineBlanking(GetDefaultLineBlanking(FWidth)),
      FDisplayInfo(std::make_unique<TDisplayInfo>()),
      FScanSetIndex(ConfigInt(QStringLiteral("ModuleIndex"), 0)),
      FCommunicationParameter(std::make_unique<TCommunicationParameter>()),
      FControlCardInfo(std::make_unique<TControlCardInfo>())
{
}

TMonitorInfo::~TMonitorInfo() = default;

void TMonitorInfo::Changed(TChangedProperties AProperties)
{
    FChangeTarget.Announce(AProperties);
}

void TMonitorInfo::UpdateColorFilter() const
{
    if (FDrivesColorFilter)
        GetColorFilter().SetColorMode(FColorMode + 1, FColorGrayed);
}

TColorFilterSettings TMonitorInfo::ColorFilterSettings() const
{
    return GetColorFilter().SettingsFor(FColorMode + 1, FColorGrayed);
}

void TMonitorInfo::SetName(const QString& AValue)
{
    FName = AValue;
    Changed(TChangedProperty::Name);
}

void TMonitorInfo::SetWidth(qint32 AValue)
{
    AValue = AtLeastOneDot(AValue);
    if (AValue == FWidth)
        return;
    FWidth = AValue;
    Changed(TChangedProperty::ScreenSize);
}

void TMonitorInfo::SetHeight(qint32 AValue)
{
    AValue = AtLeastOneDot(AValue);
    if (AValue == FHeight)
        return;
    FHeight = AValue;
    Changed(TChangedProperty::ScreenSize);
}

quint8 TMonitorInfo::NormalizeColorMode(int AValue)
{
    return quint8(std::clamp<int>(AValue, SingleColor, ThreePrimaries));
}

void TMonitorInfo::SetColorMode(int AValue)
{
    const quint8 Mode = NormalizeColorMode(AValue);
    if (Mode != FColorMode) {
        FColorMode = Mode;
        UpdateColorFilter();
        if (FOnColorModeChange)
            FOnColorModeChange(Mode);
    }
    Changed(TChangedProperty::ColorMode);
}

void TMonitorInfo::SetColorGrayed(int AValue)
{
    const quint8 Grey = ClampGrey(AValue);
    if (Grey != FColorGrayed) {
        FColorGrayed = Grey;
        UpdateColorFilter();
    }
    Changed(TChangedProperty::ColorMode);
}

void TMonitorInfo::SetThreshold(qint32 AValue)
{
    if (AValue == FThreshold)
        return;
    FThreshold = AValue;
    Changed();
}

void TMonitorInfo::ApplyScanSetIndex(qint32 AIndex)
{
    const TSystemConfigHandler* Config = GSystemConfigHandler();
    // One copy of the list, so that the count and the entry agree even when
    // the list is rebuilt meanwhile.
    const QList<TScanSetInfo> List = Config->ScanSets().GetScanSetList();
    if (List.isEmpty())
        return;
    const qint32 Index = AIndex >= 0 && AIndex < List.size() ? AIndex : 0;
    FScanSetIndex = Index;
    FScanSet = List.at(Index);
}

void TMonitorInfo::SetScanSetIndex(qint32 AIndex)
{
    if (AIndex == FScanSetIndex)
        return;
    ApplyScanSetIndex(AIndex);
    Changed();
}

qint32 TMonitorInfo::ScanSetIndexIn(const QList<TScanSetInfo>& AList) const
{
    return TScanSetInfo::IndexIn(AList, FScanSet, FScanSetIndex);
}

qint32 TMonitorInfo::ListedScanSetIndex() const
{
    return ScanSetIndexIn(GSystemConfigHandler()->ScanSets().GetScanSetList());
}

bool TMonitorInfo::RetakeScanSet()
{
    const QList<TScanSetInfo> List = GSystemConfigHandler()->ScanSets().GetScanSetList();
    const qint32 Index = ScanSetIndexIn(List);
    if (Index < 0)
        return false;
    const bool Moved = Index != FScanSetIndex;
    FScanSetIndex = Index;
    FScanSet = List.at(Index);
    if (Moved)
        Changed();
    return true;
}

TStoredBoardType TMonitorInfo::StoredBoardType() const
{
    return GSystemConfigHandler()->ScanSets().StoredBoardType(FScanSet, FScanSetIndex);
}

void TMonitorInfo::TakeBoardType(const TScanSetInfo& ABoardType, qint32 AIndex)
{
    const QList<TScanSetInfo> List = GSystemConfigHandler()->ScanSets().GetScanSetList();
    if (ABoardType.KnownByPlaceOnly() && (List.isEmpty() || AIndex < List.size())) {
        // The entry is copied even when the index equals the current one, so
        // that the screen always carries the scan setting it names.
        if (AIndex != FScanSetIndex)
            SetScanSetIndex(AIndex);
        else
            ApplyScanSetIndex(AIndex);
        return;
    }
    // A named board type is taken where the list holds it now. One the list
    // no longer holds, or a place beyond the list, stays the screen's board
    // type as it was named: a send or an export refuses it by name rather
    // than going out on the board type now at its place, or on the first one.
    const qint32 BeforeIndex = FScanSetIndex;
    const TScanSetInfo BeforeSet = FScanSet;
    FScanSetIndex = AIndex;
    FScanSet = ABoardType;
    if (const qint32 Listed = ABoardType.KnownByPlaceOnly() ? -1 : TScanSetInfo::IndexIn(List, ABoardType, AIndex);
        Listed >= 0) {
        FScanSetIndex = Listed;
        FScanSet = List.at(Listed);
    }
    if (FScanSetIndex != BeforeIndex || !(FScanSet == BeforeSet))
        Changed();
}

QString TMonitorInfo::ScanSetRefusal() const
{
    const TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    const QList<TScanSetInfo> List = ScanSets.GetScanSetList();
    if (ScanSetIndexIn(List) >= 0 || (List.isEmpty() && !FScanSet.IsScanFile()))
        return {};
    if (FScanSet.KnownByPlaceOnly())
        return BoardTypeNumberNotListed(qint64(FScanSetIndex) + 1, List.size());

    const QString File = ScanSets.BoardTypeFile(FScanSet);
    QString Text = BoardTypeNotListed(ScanSets.GetScanSetDisplayName(FScanSet), QDir::toNativeSeparators(File));
    if (!FScanSet.IsScanFile())
        return Text;
    // Why: the first of its files that cannot be read, else what the
    // listing said of the pair.
    QString Reason;
    const QString Scf = TScanFilePair::FindFile(FScanSet.Folder, FScanSet.Name + QStringLiteral(".SCF"));
    for (const QString& Path : {File, Scf}) {
        const TRegularFileReader::TResult Found = TRegularFileReader::Check(Path, TRegularFileReader::KNoLimit);
        if (!Found.IsRead()) {
            Reason = TRegularFileReader::CannotReadText(Path, Found.Reason);
            break;
        }
    }
    if (Reason.isEmpty()) {
        for (const QString& Problem : ScanSets.GetScanFileProblems())
            if (Problem.contains(QDir::toNativeSeparators(File)) || Problem.contains(QDir::toNativeSeparators(Scf))) {
                Reason = Problem;
                break;
            }
    }
    if (!Reason.isEmpty())
        Text += QLatin1Char(' ') + Reason;
    return Text;
}

void TMonitorInfo::SetControlCardInfo(const TControlCardInfo& ACardInfo)
{
    FControlCardInfo->Assign(ACardInfo);
    Changed();
}

void TMonitorInfo::ApplyCardModelRecord(const TCardModelInfo& ARecord)
{
    const QString ModelName = GetCardModelName(ARecord);
    if (ModelName.isEmpty())
        return;
    TControlCardInfo Card;
    Card.Assign(*FControlCardInfo);
    Card.SetModel(ModelName);
    Card.SetColorCount(ARecord.ColorCount);
    Card.SetGreyScale(ARecord.GreyCode);
    Card.SetCapacity(CapacityBytes(ARecord.CapacityKB));
    SetControlCardInfo(Card);
}

void TMonitorInfo::SetUseDefaultParams(bool AValue)
{
    FUseDefaultParams = AValue;
    if (AValue)
        ResetDefaultParams();
}

void TMonitorInfo::ResetDefaultParams()
{
    FDotFrequency = GetDefaultDotFrequency(FWidth);
    FLineBlanking = GetDefaultLineBlanking(FWidth);
    FThreshold = DefaultThreshold;
    FInterlaceControl = 0;
    FCommunicationParameter->SetDelay(6);
    FCommunicationParameter->SetFrameLength(512);
}

bool TMonitorInfo::SetGammaReviseValue(float AValue)
{
    if (!IsValidGammaReviseValue(AValue))
        return false;
    FGammaReviseValue = AValue;
    return true;
}

void TMonitorInfo::SetChangeTarget(const TChangeTarget& ATarget)
{
    FChangeTarget = ATarget;
    FDisplayInfo->SetChangeTarget(ATarget);
    FCommunicationParameter->SetChangeTarget(ATarget);
    FControlCardInfo->SetChangeTarget(ATarget);
}

TLedRect TMonitorInfo::GetBounds() const
{
    return TLedRect::Create(0, 0, FWidth, FHeight);
}

qint32 TMonitorInfo::GetDotFrequency() const
{
    if (!FDotFrequencyAuto)
        return FDotFrequency;
    if (UsesDefaultDotFrequency(FControlCardInfo->Model()))
        return GetDefaultDotFrequency(FWidth);
    if (FWidth < 512)
        return 1;
    if (FWidth < 1024)
        return 2;
    return 3;
}

qint32 TMonitorInfo::GetLineBlanking() const
{
    return FLineBlankingAuto ? GetDefaultLineBlanking(FWidth) : FLineBlanking;
}

qint32 TMonitorInfo::GetDefaultDotFrequency(qint32 AWidth)
{
    if (AWidth <= 1024)
        return 1;
    if (AWidth <= 2048)
        return 2;
    if (AWidth <= 3072)
        return 4;
    if (AWidth <= 4096)
        return 6;
    return 7;
}

qint32 TMonitorInfo::GetDefaultLineBlanking(qint32 AWidth)
{
    if (AWidth <= 1024)
        return 20;
    if (AWidth <= 3072)
        return 80;
    return 100;
}

TCardModelInfo TMonitorInfo::GetCardModelInfo() const
{
    return GCardModelInfoHandler()->GetCardModelInfo(FControlCardInfo->Model(), FColorMode + 1, FColorGrayed);
}

TCardModelInfo TMonitorInfo::GetCardInfoModelRecord() const
{
    // A card reply leaves grey levels (32, 256) in the card information; the
    // table is keyed by grey code.
    return GCardModelInfoHandler()->GetCardModelInfo(FControlCardInfo->Model(), FControlCardInfo->ColorCount(),
                                                     CardGreyScaleToCode(FControlCardInfo->GreyScale()));
}

QSize TMonitorInfo::LargestSize(const TCardModelInfo& ARecord)
{
    return QSize(ARecord.MaxWidth > 0 ? ARecord.MaxWidth : ProjectLimits::MaxDots,
                 ARecord.MaxHeight > 0 ? ARecord.MaxHeight : ProjectLimits::MaxDots);
}

QString TMonitorInfo::SizeBeyondCardText(qint32 AWidth, qint32 AHeight, const TCardModelInfo& ARecord)
{
    const QSize Largest = LargestSize(ARecord);
    if (AWidth <= Largest.width() && AHeight <= Largest.height())
        return {};
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.ScreenSizeBeyondCard"),
        QStringLiteral("屏幕大小 %d x %d 超出了控制卡 %s 所支持的最大屏幕 %d x %d！"),
        {AWidth, AHeight, GetCardModelName(ARecord), Largest.width(), Largest.height()});
}

QString TMonitorInfo::SizeBeyondCardText() const
{
    return SizeBeyondCardText(FWidth, FHeight, GetCardInfoModelRecord());
}

QString TMonitorInfo::GetColorModeName() const
{
    return GCardModelInfoHandler()->GetColorModeName(GetColorModeListIndex());
}

ProtocolParameterInfo* TMonitorInfo::GetProtocolParameterInfo() const
{
    return FCommunicationParameter->GetProtocolParameterInfo();
}

qint32 TMonitorInfo::CardGreyScaleToCode(qint32 AGreyScale)
{
    if (AGreyScale >= 0 && AGreyScale <= MaxColorGrayed)
        return AGreyScale;
    return TCardModelInfo::GreyLevelsToCode(AGreyScale);
}

void TMonitorInfo::Assign(const TMonitorInfo& ASource)
{
    SetName(ASource.FName);
    SetWidth(ASource.FWidth);
    SetHeight(ASource.FHeight);
    SetColorMode(ASource.FColorMode);
    SetColorGrayed(ASource.FColorGrayed);
    SetThreshold(ASource.FThreshold);
    FDotFrequency = ASource.FDotFrequency;
    FLineBlanking = ASource.FLineBlanking;
    FInterlaceControl = ASource.FInterlaceControl;
    FGammaReviseValue = ASource.FGammaReviseValue;
    FUseAdvancedConfig = ASource.FUseAdvancedConfig;
    FTimingStatus = ASource.FTimingStatus;
    FBrightnessStatus = ASource.FBrightnessStatus;
    FOcStatus = ASource.FOcStatus;
    FDisplayInfo->Assign(*ASource.FDisplayInfo);
    // The source's board type as it is: the entry now at its index may be
    // another one, or none, once the list was read again.
    const bool ScanSetMoved = ASource.FScanSetIndex != FScanSetIndex;
    FScanSetIndex = ASource.FScanSetIndex;
    FScanSet = ASource.FScanSet;
    if (ScanSetMoved)
        Changed();
    FCommunicationParameter->Assign(*ASource.FCommunicationParameter);
    FControlCardInfo->Assign(*ASource.FControlCardInfo);
}

QString TMonitorInfo::StoredName() const
{
    return FNameSuffix.isEmpty() ? FName : FName + NameSuffixSeparator + FNameSuffix;
}

const TTableRows<TMonitorInfo>& TMonitorInfo::InfoRows()
{
    using R = TTableRows<TMonitorInfo>;
    static const R Map(QStringLiteral("ScreenInfo"),
                       {R::Given(QStringLiteral("ID")), R::Written(QStringLiteral("Name"), &TMonitorInfo::StoredName),
                        R::Written(QStringLiteral("IsClone"), &TMonitorInfo::FIsClone)});
    return Map;
}

const TTableRows<TMonitorInfo>& TMonitorInfo::ParamsRows()
{
    using R = TTableRows<TMonitorInfo>;
    using T = TMonitorInfo;
    static const R Map(
        QStringLiteral("ScreenParams"),
        {R::Given(QStringLiteral("ID")), R::Given(QStringLiteral("ScreenId")),
         R::Written(QStringLiteral("Width"), &T::FWidth), R::Written(QStringLiteral("Height"), &T::FHeight),
         R::Written(QStringLiteral("ColorMode"), &T::FColorMode),
         R::Written(QStringLiteral("ColorGrayed"), &T::FColorGrayed),
         R::Written(QStringLiteral("Threshold"), &T::FThreshold),
         R::Written(QStringLiteral("DotFrequency"), &T::FDotFrequency),
         R::Written(QStringLiteral("LineBlanking"), &T::FLineBlanking),
         R::Written(QStringLiteral("InterlaceControl"), &T::FInterlaceControl),
         // The gamma value goes in as decimal text with "." whatever the
         // locale (15 significant digits, so 3.0 is "3"); the REAL column
         // takes it as a number that reads back as the same single-precision
         // value.
         R::Written(QStringLiteral("GammaReviseValue"),
                    [](const T& AScreen) { return QString::number(double(AScreen.FGammaReviseValue), 'g', 15); }),
         R::Written(QStringLiteral("UseAdvancedConfig"), &T::FUseAdvancedConfig),
         R::Written(QStringLiteral("TimingStatus"), &T::FTimingStatus),
         R::Written(QStringLiteral("BrightnessStatus"), &T::FBrightnessStatus),
         R::Written(QStringLiteral("OcStatus"), &T::FOcStatus), R::Given(QStringLiteral("DisplayId")),
         R::Written(QStringLiteral("ScanSetIndex"), [](const T& AScreen) { return AScreen.StoredBoardType().Index; }),
         R::Given(QStringLiteral("CommunicationParamId")), R::Given(QStringLiteral("ControlCardId")),
         // Columns the screen does not use: written with fixed values.
         R::Fixed(QStringLiteral("BackgroundMode"), 0), R::Fixed(QStringLiteral("BackgroundImageFileName"), QString()),
         R::Fixed(QStringLiteral("BackgroundImageStyle"), 0), R::Fixed(QStringLiteral("BackgroundColor"), 0),
         R::Fixed(QStringLiteral("EnableMove"), 1),
         R::Written(QStringLiteral("DotFrequencyAuto"), &T::FDotFrequencyAuto),
         R::Written(QStringLiteral("LineBlankingAuto"), &T::FLineBlankingAuto),
         // The board type beside its index: CfgFile a scan-file pair's name
         // (null for none), BoardType the name of an entry of "configs.xml"
         // past the built-in ones (empty, the column's default, for none).
         R::Written(QStringLiteral("CfgFile"),
                    [](const T& AScreen) {
                        const QString Pair = AScreen.StoredBoardType().Pair;
                        return Pair.isEmpty() ? QVariant() : QVariant(Pair);
                    }),
         R::Written(QStringLiteral("BoardType"), [](const T& AScreen) { return AScreen.StoredBoardType().Name; })});
    return Map;
}

void TMonitorInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    InfoRows().Insert(ADb, *this, {AId});

    const int ParamsId = ADb.GetNextId(QStringLiteral("ScreenParams"));
    // The owned rows first, each under an ID taken right before its insert.
    const int DisplayId = ADb.GetNextId(QStringLiteral("DisplayInfo"));
    FDisplayInfo->SaveToDatabase(ADb, DisplayId);
    const int CommunicationParamId = ADb.GetNextId(QStringLiteral("CommunicationParams"));
    FCommunicationParameter->SaveToDatabase(ADb, CommunicationParamId);
    const int ControlCardId = ADb.GetNextId(QStringLiteral("ControlCardInfo"));
    FControlCardInfo->SaveToDatabase(ADb, ControlCardId);
    ParamsRows().Insert(ADb, *this, {ParamsId, AId, DisplayId, CommunicationParamId, ControlCardId});
}

void TMonitorInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    TScreenRows Rows;
    try {
        if (!ReadScreenRows(ADb, AId, Rows))
            return;
    } catch (const ESqlError&) {
        // An unreadable row leaves the screen as it was.
        return;
    }

    FName = Rows.Name;
    FNameSuffix = Rows.NameSuffix;
    FIsClone = Rows.IsClone;
    if (!Rows.HasParams)
        return;

    FWidth = AtLeastOneDot(Rows.Width);
    FHeight = AtLeastOneDot(Rows.Height);
    SetColorMode(Rows.ColorMode);
    SetColorGrayed(Rows.ColorGrayed);
    // The setters leave the shared filter alone when a value is unchanged;
    // the screen loaded last decides it all the same.
    UpdateColorFilter();
    FThreshold = Rows.Threshold;
    FDotFrequency = Rows.DotFrequency;
    FDotFrequencyAuto = Rows.DotFrequencyAuto;
    FLineBlanking = Rows.LineBlanking;
    FLineBlankingAuto = Rows.LineBlankingAuto;
    FInterlaceControl = Rows.InterlaceControl;
    const float Gamma = float(Rows.GammaReviseValue);
    FGammaReviseValue = IsValidGammaReviseValue(Gamma) ? Gamma : DefaultGammaReviseValue;
    FUseAdvancedConfig = Rows.UseAdvancedConfig;
    FTimingStatus = ClampByte(Rows.TimingStatus);
    FBrightnessStatus = ClampByte(Rows.BrightnessStatus);
    FOcStatus = ClampByte(Rows.OcStatus);
    TakeBoardType(GSystemConfigHandler()->ScanSets().StoredBoardTypeInfo(Rows.BoardType), Rows.ScanSetIndex);

    FDisplayInfo->LoadFromDatabase(ADb, Rows.DisplayId);
    FCommunicationParameter->LoadFromDatabase(ADb, Rows.CommunicationParamId);
    FControlCardInfo->LoadFromDatabase(ADb, Rows.ControlCardId);

    // The capacity follows the card model table.
    const TCardModelInfo Record = GetCardInfoModelRecord();
    FControlCardInfo->SetCapacity(CapacityBytes(Record.CapacityKB));

    // A size beyond what the card model (or the program) allows is a damaged
    // file: it is brought within the limits before anything is made that big.
    const QSize Largest = LargestSize(Record);
    const qint32 MaxWidth = Largest.width();
    const qint32 MaxHeight = Largest.height();
    if (FWidth > MaxWidth || FHeight > MaxHeight) {
        TLogHandler::Log(QStringLiteral("Screen %1: the stored size %2 x %3 is beyond the limits %4 x %5; it is reduced")
                             .arg(AId)
                             .arg(FWidth)
                             .arg(FHeight)
                             .arg(MaxWidth)
                             .arg(MaxHeight));
        FWidth = std::min(FWidth, MaxWidth);
        FHeight = std::min(FHeight, MaxHeight);
    }
}
