// A sample project for the screen and project-file tests: screens whose every
// stored parameter differs from its default and from the other screens', each
// with programs that hold one region of every kind built so far, and a dump of
// every stored field of a screen list as "path: name=value" lines, so that two
// projects compare field by field with readable differences. IDs are left out
// of the dump: saving gives new ones by design.
#pragma once

#include "common/text/font.h"
#include "common/colour/listricheditledcolor.h"
#include "common/config/systemconfighandler.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/screen/serialportparameterinfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "render/richtext/signolerichedit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ProjectSample {

// Every screen is this wide. MakeScreen adds the screen's index to the height, so the screens
// differ, and regions stay at most 32 + 2 dots high, so they still fit.
constexpr int ScreenWidth = 256;
constexpr int ScreenHeight = 64;
// One region of each kind side by side: 7 x 36 dots fit the screen's width.
constexpr int RegionStep = 36;
// Two dots narrower than the step, so neighbouring regions never touch; the seventh region, at
// slot 6, spans x 216 to 250, which lies inside 256.
constexpr int RegionWidth = 34;
constexpr int RegionHeight = 32;

// The kinds that have a class so far, in the order the sample places them.
inline const QList<TRegionType>& SampleKinds()
{
    // MakeProgram adds one region per entry, in this order. A region's slot is its position here,
    // so the Char region is always R6 in a dump.
    static const QList<TRegionType> Kinds{TRegionType::Text,        TRegionType::Picture, TRegionType::Clock,
                                          TRegionType::Watch,       TRegionType::Timing,  TRegionType::Temperature,
                                          TRegionType::Char};
    return Kinds;
}

inline QDateTime At(int ADay, int AHour, int AMinute)
{
    // The seconds are fixed at 7, a non-zero value, so a stored time that loses its seconds shows
    // up as a difference in the dump. The minute must stay below 60 or QTime is invalid, which
    // bounds the variants that callers may pass.
    return QDateTime(QDate(2024, 3, ADay), QTime(AHour, AMinute, 7));
}

// An RTF file in the project folder holding AText; its full name.
inline QString WriteItemRtf(const QString& AName, const QString& AText)
{
    // Creates the project folder if needed and joins the name to it with no separator of its own.
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    QDir().mkpath(Folder);
    QFile File(Folder + AName);
    // If the file cannot be opened, nothing is written but the name is still returned; the dump
    // then hashes empty content for it. The text passes through toLatin1, so AText should be
    // Latin-1, and callers pass "Item N".
    if (File.open(QIODevice::WriteOnly))
        File.write(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                  "\\f0\\fs24\\cf1 %1}")
                       .arg(AText)
                       .toLatin1());
    return Folder + AName;
}

inline TFont SampleFont(int AVariant)
{
    TFont Font;
    Font.Name = AVariant % 2 ? QStringLiteral("宋体") : QStringLiteral("Arial 'x'");
    Font.Size = 9 + AVariant % 5;
    Font.Color = 0x0000FF00u + TColor(AVariant);
    Font.Bold = AVariant % 2 == 0;
    Font.Italic = AVariant % 3 == 0;
    Font.Underline = AVariant % 4 == 0;
    return Font;
}

// A region of kind AType at slot ASlot of a program on AScreen; AVariant
// makes its settings differ from other regions'.
inline std::unique_ptr<TRegionInfo> MakeRegion(TRegionType AType, int ASlot, int AVariant, TMonitorInfo* AScreen)
{
    // The shared geometry is set here and handed to the constructor of each kind. Y is 0 to 2 and
    // the height is 29 to 32, so regions of different variants differ while staying inside the
    // screen.
    TRegionBaseInfo Base;
    Base.SetName(QStringLiteral("区域 %1 '%2'").arg(ASlot).arg(AVariant));
    Base.SetX(ASlot * RegionStep);
    Base.SetY(AVariant % 3);
    Base.SetWidth(RegionWidth);
    Base.SetHeight(RegionHeight - AVariant % 4);
    // Each kind's constructor takes the screen size along with the base settings.
    const int W = AScreen->Width();
    const int H = AScreen->Height();
    std::unique_ptr<TRegionInfo> Region;
    switch (AType) {
    case TRegionType::Text: {
        auto Text = std::make_unique<TTextRegionInfo>(nullptr, &Base, W, H);
        TSignOleRichEdit Editor;
        Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}"
                                     "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24\\cf1 Text %1 \\u20320?}")
                          .arg(AVariant));
        Text->SetRtfLinespacing(AVariant % 3);
        Text->SetHorizontalDraw(1 + AVariant % 2);
        Text->UpdateFromEditor(Editor);
        Region = std::move(Text);
        break;
    }
    case TRegionType::Picture: {
        auto Picture = std::make_unique<TPictureRegionInfo>(nullptr, &Base, W, H);
        // Two items: an RTF item whose file WriteItemRtf writes into the project folder, and a
        // system item named by a library key rather than a file. The dump hashes the content of
        // the first and records only the name of the second.
        TRtfRegion* Rtf = Picture->AddItem(
            TRtfRegion::TypeRtf, WriteItemRtf(QStringLiteral("item%1.rtf").arg(AVariant), QStringLiteral("Item %1").arg(AVariant)),
            false, false);
        Rtf->SetDisplaySpeed(2 + AVariant % 3);
        Rtf->SetDisplayDelay(4);
        Rtf->SetVerticalDraw(1);
        TRtfRegion* Library = Picture->AddItem(TRtfRegion::TypeSystem, QStringLiteral("star_0_0"), false, false);
        Library->SetDisplayModeIndex(2);
        Library->SetDisplayDelay(1 + AVariant % 4);
        Region = std::move(Picture);
        break;
    }
    case TRegionType::Clock: {
        auto Clock = std::make_unique<TClockRegionInfo>(nullptr, &Base, W, H);
        Clock->SetFont(SampleFont(AVariant));
        // arg replaces only %1, and the trailing % is not a placeholder, so variant 3 gives text
        // ending in "3%". A literal percent sign is part of what must survive a save.
        Clock->SetText(QStringLiteral("北京 %1%").arg(AVariant));
        Clock->SetEnabledText(true);
        Clock->SetTimeDeltSign(false);
        // The offset is 1 to 5 hours plus 15 minutes, with the sign false.
        Clock->SetTimeDeltHours(1 + AVariant % 5);
        Clock->SetTimeDeltMinutes(15);
        Clock->SetMultiLine(AVariant % 2 == 0);
        Clock->SetFieldSpace(2 + AVariant % 3);
        Clock->SetShowWeek(false);
        Clock->SetDateColor(0x112233u + TColor(AVariant));
        Clock->SetTimeColor(0x445566u);
        Region = std::move(Clock);
        break;
    }
    case TRegionType::Watch: {
        auto Watch = std::make_unique<TWatchRegionInfo>(nullptr, &Base, W, H);
        Watch->SetStyle(quint8(1 + AVariant % 4));
        Watch->SetHandStyle(1);
        Watch->SetHourHand(TWatchLineStyle::Create(3, 0x00FFFF00u));
        Watch->SetSecondHand(TWatchLineStyle::Create(1 + AVariant % 2, 0x000000FFu));
        Watch->SetIsShowDigital(true);
        // Uses AVariant + 1, so the digit font differs from the clock font of the same variant.
        // The dump keeps only its name and size.
        Watch->SetDigitalFont(SampleFont(AVariant + 1));
        Region = std::move(Watch);
        break;
    }
    case TRegionType::Timing: {
        auto Timing = std::make_unique<TTimingRegionInfo>(nullptr, &Base, W, H);
        Timing->SetMode(1);
        // The target is day 1 to 20 at 08:30:07. TwoLine is set for odd variants only.
        Timing->SetDestDateTime(At(1 + AVariant % 20, 8, 30));
        Timing->SetShowSecond(false);
        Timing->SetNumberColor(0x00FF00FFu);
        Timing->SetTwoLine(AVariant % 2 == 1);
        Region = std::move(Timing);
        break;
    }
    case TRegionType::Temperature: {
        auto Temperature = std::make_unique<TTemperatureRegionInfo>(nullptr, &Base, W, H);
        Temperature->SetFont(SampleFont(AVariant + 2));
        Temperature->SetText(QStringLiteral("温度"));
        Temperature->SetEnabledText(true);
        Temperature->SetMode(1);
        // A fractional value such as -1.25 for variant 0, or 10.75 for variant 12, checks that the
        // offset is stored as a real number and not rounded.
        Temperature->SetDelt(-1.25 + AVariant);
        Temperature->SetIsUseRH(AVariant % 2 == 0);
        Region = std::move(Temperature);
        break;
    }
    case TRegionType::Char: {
        auto Char = std::make_unique<TCharRegionInfo>(nullptr, &Base, W, H);
        // The start X is 3 to 9, and the background colour grows with the variant from 0x80.
        Char->SetCharStartX(3 + AVariant % 7);
        Char->SetCharStartY(2);
        Char->SetTextColor(0x0000FFFFu);
        Char->SetBackColor(0x00000080u + TColor(AVariant));
        Region = std::move(Char);
        break;
    }
    default:
        // MakeProgram calls the result without checking it, so every kind in SampleKinds needs a
        // case above.
        return nullptr;
    }
    // These settings are common to every kind, so they are applied once after the kind-specific
    // construction. Display speed is 1 to 9, delay 2 to 6 and border speed 3 to 6.
    Region->SetScreen(AScreen);
    Region->DisplayInfo()->SetSpeed(1 + AVariant % 9);
    Region->DisplayInfo()->SetDelay(2 + AVariant % 5);
    Region->FlashBorder()->SetSpeed(3 + AVariant % 4);
    Region->FlashBorder()->SetDirection(TRegionFlashBorder::DirectionAnticlockwise);
    Region->BaseInfo()->Background()->SetBackgroundColor(0x00203040u + TColor(AVariant));
    return Region;
}

// A program named after AVariant with one region of every sample kind.
inline std::unique_ptr<TProgramInfo> MakeProgram(TLedFactory& AScreen, int AVariant)
{
    TMonitorInfo* Params = AScreen.MonitorInfo();
    // The program is sized to the screen's parameters, whose height differs per screen.
    auto Program = std::make_unique<TProgramInfo>(nullptr, Params->Width(), Params->Height());
    Program->SetScreen(Params);
    // The semicolon and the doubled apostrophes put separator and quote characters into a stored
    // name.
    Program->SetName(QStringLiteral("节目 %1; 'it''s'").arg(AVariant));
    Program->SetPlayMode(TProgramInfo::PlayTimed);
    Program->SetHeartInterval(30 + AVariant);
    // Both times use AVariant as the minute, so AVariant must stay below 60.
    Program->SetStartDateTime(At(2, 6, AVariant));
    Program->SetEndDateTime(At(9, 22, AVariant));
    Program->SetUseDate(AVariant % 2 == 0);
    // The XOR makes the weekday mask differ per variant: 1 gives 0x3F, and 10 gives 0x34.
    Program->SetPlayWeekDays(quint8(0x3E ^ AVariant));
    Program->SetEnabledDynamicBackground(true);
    Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeElements);
    Program->SetDynamicBackgroundStyle(quint32(AVariant % 12));
    Program->SetDynamicBackgroundSpeed(7);
    Program->SetDynamicBackgroundAction(2 + AVariant % 5);
    // The last element is 7, 8 or 9, so element lists differ between variants.
    Program->SetDynamicBackgroundElements({1, 4, 7 + AVariant % 3});
    Program->FlashBorder()->SetSpeed(2 + AVariant % 3);
    int Slot = 0;
    for (const TRegionType Kind : SampleKinds()) {
        std::unique_ptr<TRegionInfo> Region = MakeRegion(Kind, Slot++, AVariant, Params);
        // The free char-region index is taken before the region is added, so it does not count the
        // region itself. Regions of other kinds keep their default index.
        if (Kind == TRegionType::Char)
            Region->SetRegionIndex(Program->GetFreeCharRegionIndex());
        // The region is released into the program's region list.
        Program->Regions()->Add(Region.release());
    }
    return Program;
}

// A screen whose every stored parameter depends on AIndex, with
// AProgramCount programs.
inline std::unique_ptr<TLedFactory> MakeScreen(int AIndex, int AProgramCount)
{
    auto Screen = std::make_unique<TLedFactory>();
    TMonitorInfo& P = *Screen->MonitorInfo();
    P.SetName(QStringLiteral("屏幕 %1 'a'").arg(AIndex));
    P.SetNameSuffix(QStringLiteral("ID%1").arg(AIndex));
    P.SetWidth(ScreenWidth);
    // Screens differ in height by their index: screen 0 is 64 high, screen 2 is 66.
    P.SetHeight(ScreenHeight + AIndex);
    P.SetColorMode(1);
    P.SetThreshold(40 + AIndex);
    P.SetDotFrequencyAuto(false);
    P.SetDotFrequency(2 + AIndex);
    P.SetLineBlankingAuto(false);
    P.SetLineBlanking(30 + AIndex);
    P.SetInterlaceControl(1);
    P.SetGammaReviseValue(2.5f);
    P.SetUseAdvancedConfig(true);
    P.SetTimingStatus(2);
    P.SetBrightnessStatus(2);
    P.SetOcStatus(1);

    TDisplayInfo& D = *P.DisplayInfo();
    D.SetOpenScreen(AIndex % 2 == 0);
    D.SetTiming(At(3, 10, AIndex));
    D.SetAutoBright(true);
    D.SetBrightValue(9 + AIndex);
    D.SetEnableAutoOpenScreen(true);
    D.SetAutoOpenScreenTime(At(4, 7, 0));
    D.SetAutoCloseScreenTime(At(4, 23, 0));
    // For example, screen 0 gets 0x41, and screen 3 gets 0x44.
    D.SetAutoOpenScreenBitControl(quint16(0x0041 + AIndex));

    TCommunicationParameter& C = *P.CommunicationParameter();
    C.SetDelay(7 + AIndex);
    C.SetFrameLength(1024);
    // The protocol is GPRS, but the serial, network and GPRS parameters are all filled in, so
    // every one of the three sets has to be stored and read back.
    C.SetProtocolType(TProtocolType::Gprs);
    C.SerialPortParameterInfo()->SetPortName(QStringLiteral("COM%1").arg(3 + AIndex));
    C.SerialPortParameterInfo()->SetBaudRate(57600);
    C.NetWorkParameterInfo()->SetIp(QStringLiteral("192.168.1.%1").arg(10 + AIndex));
    C.NetWorkParameterInfo()->SetPort(5005 + AIndex);
    C.GprsParameterInfo()->SetModemId(QStringLiteral("M-%1").arg(AIndex));
    C.GprsParameterInfo()->SetAccount(QStringLiteral("user'%1").arg(AIndex));
    C.GprsParameterInfo()->SetEnableAuth(true);

    TControlCardInfo& Card = *P.ControlCardInfo();
    // Odd indexes get model M4 and even ones M8.
    Card.SetModel(QStringLiteral("M%1").arg(AIndex % 2 ? 4 : 8));
    Card.SetColorCount(2);
    Card.SetGreyScale(0);

    for (int Index = 0; Index < AProgramCount; ++Index)
        Screen->Programs()->Add(MakeProgram(*Screen, AIndex * 10 + Index).release());
    return Screen;
}

// Field dump --------------------------------------------------------------------------

class TFieldDump
{
public:
    // False: an RTF item's file is named by its content only (a copied
    // screen's items have files of their own with the same content).
    bool FileNames = true;
    // Writes one line in the form path, name, "=", the value's text. It is converted to UTF-8 for
    // std::string, so non-ASCII names stay readable in gtest output.
    void Add(const QString& AName, const QVariant& AValue)
    {
        FLines.push_back((FPath + AName + QLatin1Char('=') + AValue.toString()).toStdString());
    }
    void AddFont(const QString& AName, const TFont& AFont)
    {
        // Packs a whole font into one value as name/size/hex colour/bold, italic and underline.
        // For example, SampleFont(0) gives "Arial 'x'/9/ff00/111".
        Add(AName, QStringLiteral("%1/%2/%3/%4%5%6")
                       .arg(AFont.Name)
                       .arg(AFont.Size)
                       .arg(AFont.Color, 0, 16)
                       .arg(int(AFont.Bold))
                       .arg(int(AFont.Italic))
                       .arg(int(AFont.Underline)));
    }
    // Every later line starts with this path and ": ", as in "S0/P1/R2: Name=...". Lines added
    // before the first call have no prefix.
    void SetPath(const QString& APath) { FPath = APath + QStringLiteral(": "); }
    const std::vector<std::string>& Lines() const { return FLines; }

private:
    // The current prefix, already ending in ": ".
    QString FPath;
    // Lines in the order they were added. FieldDifferences compares them by position, so the order
    // of the Add calls is part of the format.
    std::vector<std::string> FLines;
};

inline void DumpRegion(TFieldDump& D, const TRegionInfo& R)
{
    // The common part comes first for every region: type, index, rectangle, base geometry and
    // background, display settings and border.
    D.Add(QStringLiteral("Type"), int(R.Type()));
    D.Add(QStringLiteral("RegionIndex"), R.RegionIndex());
    D.Add(QStringLiteral("Limit"), QStringLiteral("%1,%2,%3,%4").arg(R.RectLeft()).arg(R.RectTop()).arg(R.RectRight())
                                       .arg(R.RectBottom()));
    const TRegionBaseInfo& B = *R.BaseInfo();
    D.Add(QStringLiteral("Name"), B.Name());
    D.Add(QStringLiteral("Bounds"), QStringLiteral("%1,%2 %3x%4").arg(B.X()).arg(B.Y()).arg(B.Width()).arg(B.Height()));
    D.Add(QStringLiteral("Background"), QStringLiteral("%1 %2 %3 %4")
                                            .arg(B.Background()->BackgroundMode())
                                            .arg(B.Background()->BackgroundImageFileName())
                                            .arg(B.Background()->BackgroundImageStyle())
                                            .arg(B.Background()->BackgroundColor(), 0, 16));
    const TRegionDisplayInfo& S = *R.DisplayInfo();
    D.Add(QStringLiteral("Display"), QStringLiteral("%1 %2 %3 %4 %5 %6")
                                         .arg(S.ModeIndex())
                                         .arg(S.Style())
                                         .arg(S.ClearMode())
                                         .arg(S.Speed())
                                         .arg(S.Delay())
                                         .arg(S.TiaoDian()));
    const TRegionFlashBorder& F = *R.FlashBorder();
    D.Add(QStringLiteral("Border"), QStringLiteral("%1 %2 %3 %4 %5")
                                        .arg(int(F.Enabled()))
                                        .arg(F.Style())
                                        .arg(F.StyleIndex())
                                        .arg(F.Speed())
                                        .arg(F.Direction()));
    // Each cast is a separate check, not an else-if chain, so a region whose class derives from
    // more than one of the tested types writes every matching group of lines.
    if (const auto* T = dynamic_cast<const TTimerRegionInfo*>(&R)) {
        D.AddFont(QStringLiteral("Font"), T->Font());
        D.Add(QStringLiteral("Text"), T->Text());
        D.Add(QStringLiteral("EnabledText"), T->EnabledText());
        D.Add(QStringLiteral("TextRect"), QStringLiteral("%1,%2,%3,%4").arg(T->TextLeft()).arg(T->TextTop())
                                              .arg(T->TextRight()).arg(T->TextBottom()));
        D.Add(QStringLiteral("TimeDelt"), T->TimeDelt());
    }
    if (const auto* C = dynamic_cast<const TClockRegionInfo*>(&R)) {
        D.Add(QStringLiteral("Clock"), QStringLiteral("%1 %2 %3 | %4 %5 %6 %7 | %8 %9 %10")
                                           .arg(int(C->MultiLine()))
                                           .arg(C->FieldSpace())
                                           .arg(int(C->DateWeekExchange()))
                                           .arg(int(C->ShowDate()))
                                           .arg(C->DateFormat())
                                           .arg(C->DateFormatIndex())
                                           .arg(C->DateColor(), 0, 16)
                                           .arg(int(C->ShowWeek()))
                                           .arg(C->WeekFormat())
                                           .arg(C->WeekColor(), 0, 16));
        D.Add(QStringLiteral("ClockTime"), QStringLiteral("%1 %2 %3 %4")
                                               .arg(int(C->ShowTime()))
                                               .arg(C->TimeFormat())
                                               .arg(C->TimeFormatIndex())
                                               .arg(C->TimeColor(), 0, 16));
    }
    if (const auto* W = dynamic_cast<const TWatchRegionInfo*>(&R)) {
        D.Add(QStringLiteral("Watch"), QStringLiteral("%1 %2 %3 %4").arg(W->Style()).arg(W->HandStyle())
                                           .arg(int(W->IsShowDigital())).arg(W->InnerDigitalStyle()));
        const TWatchLineStyle Lines[] = {W->HourTick(), W->Tick369(), W->MinuteTick(),
                                         W->HourHand(), W->MinuteHand(), W->SecondHand()};
        QStringList Texts;
        for (const TWatchLineStyle& Line : Lines)
            Texts << QStringLiteral("%1/%2").arg(Line.Width).arg(Line.Color, 0, 16);
        D.Add(QStringLiteral("WatchLines"), Texts.join(QLatin1Char(' ')));
        // Only the name and the size of the digits' font are stored.
        D.Add(QStringLiteral("DigitalFont"), W->DigitalFont().Name + QLatin1Char('/') +
                                                 QString::number(W->DigitalFont().Size));
    }
    if (const auto* T = dynamic_cast<const TTimingRegionInfo*>(&R)) {
        D.Add(QStringLiteral("Timing"), QStringLiteral("%1 %2 %3%4%5%6%7 %8 %9 %10")
                                            .arg(T->Mode())
                                            .arg(T->DestDateTime().toString(Qt::ISODate))
                                            .arg(int(T->ShowDay()))
                                            .arg(int(T->ShowHour()))
                                            .arg(int(T->ShowMinute()))
                                            .arg(int(T->ShowSecond()))
                                            .arg(int(T->ShowUnit()))
                                            .arg(T->NumberColor(), 0, 16)
                                            .arg(T->UnitColor(), 0, 16)
                                            .arg(int(T->TwoLine())));
    }
    if (const auto* T = dynamic_cast<const TTemperatureRegionInfo*>(&R)) {
        D.AddFont(QStringLiteral("Font"), T->Font());
        D.Add(QStringLiteral("Temperature"), QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                                 .arg(T->Text())
                                                 .arg(int(T->EnabledText()))
                                                 .arg(T->Mode())
                                                 .arg(T->Delt())
                                                 .arg(T->NumberColor(), 0, 16)
                                                 .arg(T->UnitColor(), 0, 16)
                                                 .arg(int(T->TwoLine()))
                                                 .arg(int(T->IsUseRH())));
    }
    if (const auto* C = dynamic_cast<const TCharRegionInfo*>(&R)) {
        D.Add(QStringLiteral("Char"), QStringLiteral("%1,%2 %3 %4").arg(C->CharStartX()).arg(C->CharStartY())
                                          .arg(C->TextColor(), 0, 16).arg(C->BackColor(), 0, 16));
    }
    if (const auto* P = dynamic_cast<const TPictureRegionInfo*>(&R)) {
        // The item count and current index come first, so an added or lost item shows up even when
        // the item lines before it match.
        D.Add(QStringLiteral("Items"), QStringLiteral("%1 current %2").arg(P->Items().Count()).arg(P->CurrentItemIndex()));
        for (int Index = 0; Index < P->Items().Count(); ++Index) {
            const TRtfRegion& Item = *P->Items().Items(Index);
            const QString Full = Item.GetFullFileName();
            QString File = Full;
            // For RTF items, the content is hashed with MD5. A file that cannot be read hashes as
            // empty content and so differs from a real file. System items keep only their full
            // name.
            if (Item.RtfType() == TRtfRegion::TypeRtf) {
                QFile Content(Full);
                const QByteArray Bytes = Content.open(QIODevice::ReadOnly) ? Content.readAll() : QByteArray();
                const QString Hash = QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex());
                // Without file names, only the hash is kept, so a copied screen whose items have
                // new files with the same content compares equal.
                File = D.FileNames ? Full + QLatin1Char(' ') + Hash : Hash;
            }
            D.Add(QStringLiteral("Item%1").arg(Index), QStringLiteral("%1 %2 | %3 %4 %5 %6 %7 | %8")
                                                           .arg(Item.RtfType())
                                                           .arg(File)
                                                           .arg(Item.DisplayModeIndex())
                                                           .arg(Item.DisplaySpeed())
                                                           .arg(Item.DisplayDelay())
                                                           .arg(Item.TiaoDian())
                                                           .arg(int(Item.ContinuousTop()))
                                                           .arg(Item.VerticalDraw()));
        }
    }
    if (const auto* T = dynamic_cast<const TTextRegionInfo*>(&R)) {
        // The full RTF text is compared, but only the number of colour runs.
        D.Add(QStringLiteral("Rtf"), T->Rtf());
        D.Add(QStringLiteral("TextDraw"), QStringLiteral("%1 %2 %3 %4 %5 %6")
                                              .arg(T->RtfInfo()->HorzAlignment())
                                              .arg(T->RtfInfo()->VertAlignment())
                                              .arg(T->RtfLinespacing())
                                              .arg(T->VerticalDraw())
                                              .arg(T->HorizontalDraw())
                                              .arg(int(T->ContinuousLeft())));
        // Only the number of colour runs is recorded, not their contents.
        D.Add(QStringLiteral("ColorRuns"), T->Colors().Count());
    }
}

inline void DumpProgram(TFieldDump& D, const TProgramInfo& P)
{
    // The program's ID is not written, so a program saved under a new ID still compares equal.
    D.Add(QStringLiteral("Name"), P.Name());
    D.Add(QStringLiteral("Play"), QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                      .arg(P.PlayMode())
                                      .arg(P.HeartInterval())
                                      .arg(P.ExtrocontrolInterval())
                                      .arg(P.StartDateTime().toString(Qt::ISODate))
                                      .arg(P.EndDateTime().toString(Qt::ISODate))
                                      .arg(int(P.UseDate()))
                                      .arg(P.PlayWeekDays()));
    QStringList Elements;
    for (const qint32 Element : P.DynamicBackgroundElements())
        Elements << QString::number(Element);
    // Elements are joined with commas and image names with '|', inside brackets, so an empty list
    // still shows as "[]".
    D.Add(QStringLiteral("DynamicBackground"), QStringLiteral("%1 %2 %3 %4 %5 [%6] [%7] %8/%9")
                                                   .arg(int(P.EnabledDynamicBackground()))
                                                   .arg(P.DynamicBackgroundStyle())
                                                   .arg(P.DynamicBackgroundSpeed())
                                                   .arg(P.DynamicBackgroundMode())
                                                   .arg(P.DynamicBackgroundAction())
                                                   .arg(Elements.join(QLatin1Char(',')))
                                                   .arg(P.DynamicBackgroundImages().join(QLatin1Char('|')))
                                                   .arg(P.DynamicBackgroundElementColor().Color, 0, 16)
                                                   .arg(int(P.DynamicBackgroundElementColor().IsRandom)));
    const TRegionFlashBorder& F = *P.FlashBorder();
    D.Add(QStringLiteral("Border"), QStringLiteral("%1 %2 %3 %4 %5")
                                        .arg(int(F.Enabled()))
                                        .arg(F.Style())
                                        .arg(F.StyleIndex())
                                        .arg(F.Speed())
                                        .arg(F.Direction()));
    // The regions themselves are dumped separately by ScreenFields, so only their count is written
    // here.
    D.Add(QStringLiteral("RegionCount"), P.Regions()->Count());
}

inline void DumpScreen(TFieldDump& D, const TLedFactory& S)
{
    const TMonitorInfo& P = *S.MonitorInfo();
    // The name and its suffix are joined with '|' so that they count as one field, and a change in
    // either shows in the same line.
    D.Add(QStringLiteral("Name"), P.Name() + QLatin1Char('|') + P.NameSuffix());
    D.Add(QStringLiteral("Params"), QStringLiteral("%1x%2 c%3 g%4 t%5 f%6/%7 l%8/%9")
                                        .arg(P.Width())
                                        .arg(P.Height())
                                        .arg(P.ColorMode())
                                        .arg(P.ColorGrayed())
                                        .arg(P.Threshold())
                                        .arg(P.DotFrequency())
                                        .arg(int(P.DotFrequencyAuto()))
                                        .arg(P.LineBlanking())
                                        .arg(int(P.LineBlankingAuto())));
    // The gamma float is widened to double for arg. Of the fields here, only ColorGrayed,
    // ScanSetIndex and IsClone are left at values MakeScreen does not set.
    D.Add(QStringLiteral("Params2"), QStringLiteral("i%1 gamma%2 a%3 s%4/%5/%6 scan%7 clone%8")
                                         .arg(P.InterlaceControl())
                                         .arg(double(P.GammaReviseValue()))
                                         .arg(int(P.UseAdvancedConfig()))
                                         .arg(P.TimingStatus())
                                         .arg(P.BrightnessStatus())
                                         .arg(P.OcStatus())
                                         .arg(P.ScanSetIndex())
                                         .arg(int(P.IsClone())));
    const TDisplayInfo& Di = *P.DisplayInfo();
    D.Add(QStringLiteral("Display"), QStringLiteral("%1 %2 %3 %4 %5%6 %7 %8 %9")
                                         .arg(int(Di.OpenScreen()))
                                         .arg(Di.Timing().toString(Qt::ISODate))
                                         .arg(int(Di.AutoBright()))
                                         .arg(Di.BrightValue())
                                         .arg(int(Di.EnableAutoOpenScreen()))
                                         .arg(int(Di.EnableAutoCloseScreen()))
                                         .arg(Di.AutoOpenScreenTime().toString(Qt::ISODate))
                                         .arg(Di.AutoCloseScreenTime().toString(Qt::ISODate))
                                         .arg(Di.AutoOpenScreenBitControl()));
    const TCommunicationParameter& C = *P.CommunicationParameter();
    D.Add(QStringLiteral("Link"), QStringLiteral("%1 %2 %3 | %4 %5 | %6:%7 | %8 %9")
                                      .arg(C.Delay())
                                      .arg(C.FrameLength())
                                      .arg(int(C.ProtocolType()))
                                      .arg(C.SerialPortParameterInfo()->PortName())
                                      .arg(C.SerialPortParameterInfo()->BaudRate())
                                      .arg(C.NetWorkParameterInfo()->Ip())
                                      .arg(C.NetWorkParameterInfo()->Port())
                                      .arg(C.GprsParameterInfo()->ModemId())
                                      .arg(C.GprsParameterInfo()->Account()));
    D.Add(QStringLiteral("Card"), QStringLiteral("%1 %2 %3")
                                      .arg(P.ControlCardInfo()->Model())
                                      .arg(P.ControlCardInfo()->ColorCount())
                                      .arg(P.ControlCardInfo()->GreyScale()));
    // Only the count is written here, because ScreenFields dumps each program on its own.
    D.Add(QStringLiteral("ProgramCount"), S.Programs()->Count());
}

// Every stored field of AScreen, its programs and their regions.
inline std::vector<std::string> ScreenFields(const TLedFactory& AScreen, const QString& APath = QStringLiteral("S"),
                                             bool AFileNames = true)
{
    TFieldDump D;
    D.FileNames = AFileNames;
    // Paths nest as APath, then APath/P<n> for each program, then APath/P<n>/R<m> for each region.
    // With the default "S", the sample's Char region of the first program writes lines beginning
    // "S/P0/R6: ".
    D.SetPath(APath);
    DumpScreen(D, AScreen);
    for (int P = 0; P < AScreen.Programs()->Count(); ++P) {
        const TProgramInfo& Program = *AScreen.Programs()->GetItem(P);
        const QString ProgramPath = APath + QStringLiteral("/P%1").arg(P);
        D.SetPath(ProgramPath);
        DumpProgram(D, Program);
        for (int R = 0; R < Program.Regions()->Count(); ++R) {
            D.SetPath(ProgramPath + QStringLiteral("/R%1").arg(R));
            DumpRegion(D, *Program.Regions()->GetItem(R));
        }
    }
    return D.Lines();
}

inline std::vector<std::string> ProjectFields(const TLedFactoryList& AScreens)
{
    std::vector<std::string> Lines;
    for (int S = 0; S < AScreens.Count(); ++S) {
        // Each screen gets the path S plus its position, for example "S0" and "S1", and the lines
        // are joined in screen order. File names are always included here.
        const std::vector<std::string> Screen = ScreenFields(*AScreens.GetItem(S), QStringLiteral("S%1").arg(S));
        Lines.insert(Lines.end(), Screen.begin(), Screen.end());
    }
    return Lines;
}

// The lines in which AActual differs from AExpected ("-" expected, "+"
// actual); empty when the two are equal.
inline std::string FieldDifferences(const std::vector<std::string>& AActual,
                                    const std::vector<std::string>& AExpected)
{
    std::string Text;
    // Lines are compared by position only, not by content. A line missing in the middle shifts
    // every later line, so all of them are reported. Positions past the end of the shorter list
    // read "(none)". For example, three actual lines against two expected give "- (none)" and "+"
    // followed by the third line.
    const size_t Count = std::max(AActual.size(), AExpected.size());
    for (size_t Index = 0; Index < Count; ++Index) {
        const std::string Actual = Index < AActual.size() ? AActual[Index] : std::string("(none)");
        const std::string Expected = Index < AExpected.size() ? AExpected[Index] : std::string("(none)");
        if (Actual != Expected)
            Text += "- " + Expected + "\n+ " + Actual + "\n";
    }
    return Text;
}

// Every program's ID ("P3") and every region's RegionParams ID ("R12") of AScreen.
inline QStringList RowIds(const TLedFactory& AScreen)
{
    // Each program's ID is followed by the IDs of its regions, in list order, so two such lists
    // compare position by position.
    QStringList Ids;
    for (const TProgramInfo* Program : *AScreen.Programs()) {
        Ids << QStringLiteral("P%1").arg(Program->ID());
        for (const TRegionInfo* Region : *Program->Regions())
            Ids << QStringLiteral("R%1").arg(Region->ParamsId());
    }
    return Ids;
}

} // namespace ProjectSample
