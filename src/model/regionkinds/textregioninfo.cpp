#include "model/regionkinds/textregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/colour/colorfilter.h"
#include "common/colour/ledcolorpicker.h"
#include "common/log/loghandler.h"
#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"
#include "model/storage/columnvalues.h"
#include "model/project/projectfiles.h"
#include "model/regions/regioncolorfile.h"
#include "model/regions/iregionview.h"
#include "model/regions/regiondisplayinfo.h"
#include "render/richtext/rtfcodepages.h"
#include "render/richtext/rtfmaker.h"
#include "render/richtext/signolerichedit.h"
#include "render/richtext/vertalignment.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// Display modes of the continuous scrolls.
constexpr qint32 ModeMoveRight = 2;
constexpr qint32 ModeMoveLeft = 3;

// The most pages the seamless band of a continuous text is extended by.
constexpr int MaxExtraBandPages = 2048;

// A drawing number of a row; anything beyond the limit is a damaged value.
bool IsDrawValue(qint64 AValue)
{
    return AValue >= -TTextRegionInfo::MaxDrawDots && AValue <= TTextRegionInfo::MaxDrawDots;
}

// The bytes of AText in the system's ANSI code page (simplified Chinese); a
// character the code page cannot hold counts as the one byte of "?".
int AnsiByteLength(const QString& AText)
{
    qint64 Bytes = 0;
    for (qsizetype Index = 0; Index < AText.size(); ++Index) {
        const QChar C = AText.at(Index);
        if (C.unicode() < 0x80) {
            ++Bytes;
            continue;
        }
        const qsizetype Units = C.isHighSurrogate() && Index + 1 < AText.size() ? 2 : 1;
        const QByteArray Encoded = RtfCodePages::EncodeChar(QStringView(AText).mid(Index, Units),
                                                            RtfCodePages::DefaultCodePage);
        Bytes += std::max<qsizetype>(Encoded.size(), 1);
        Index += Units - 1;
    }
    return int(std::min<qint64>(Bytes, std::numeric_limits<int>::max()));
}

// Draws ASource over ATarget, stretched to ATarget's size, leaving out the
// pure black dots of ASource so that the target shows through them.
void DrawBlackTransparent(QImage& ATarget, const QImage& ASource)
{
    if (ASource.isNull() || ATarget.isNull())
        return;
    QImage Overlay = ASource.size() == ATarget.size()
                         ? ASource.convertToFormat(QImage::Format_ARGB32)
                         : ASource.scaled(ATarget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Overlay.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Overlay.scanLine(Y));
        for (int X = 0; X < Overlay.width(); ++X)
            Line[X] = (Line[X] & 0x00FFFFFFu) == 0 ? 0u : (Line[X] | 0xFF000000u);
    }
    QPainter Painter(&ATarget);
    Painter.drawImage(0, 0, Overlay);
}

// Fills ATarget from the strip of pages APages, read as one line of ALength
// dots that repeats for ever, starting at dot AOffset of that line.
void FillFromStrip(QImage& ATarget, const std::vector<std::unique_ptr<TLedBitmap>>& APages, int APageWidth,
                   int ALength, qint64 AOffset)
{
    QPainter Painter(&ATarget);
    int X = 0;
    qint64 Source = ((AOffset % ALength) + ALength) % ALength;
    while (X < ATarget.width()) {
        const int PageIndex = int(Source / APageWidth);
        const int Column = int(Source % APageWidth);
        const int Run = int(std::min<qint64>({qint64(APageWidth - Column), ALength - Source,
                                               qint64(ATarget.width() - X)}));
        if (PageIndex < int(APages.size()) && APages[PageIndex])
            Painter.drawImage(QPoint(X, 0), APages[PageIndex]->Image(),
                              QRect(Column, 0, Run, APages[PageIndex]->GetHeight()));
        X += Run;
        Source = (Source + Run) % ALength;
    }
}

} // namespace

TTextRegionInfo::TTextRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                 qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::Text, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    FMakerBackColor = TLedColor::Create(GetScreenBackColor()).GetArgb();
    FRtfInfo = std::make_unique<TRtfInfo>();
    FRtfInfo->SetHorzAlignment(TRtfInfo::AlignLeft);
    FRtfInfo->SetVertAlignment(vaCenter);
    // The alignment belongs to the region: it announces as the region
    // (SetNotifier hands it the region's target).
    FContentReady = true;
    DisplayInfo()->SetModeIndex(ModeMoveLeft);
}

TTextRegionInfo::~TTextRegionInfo()
{
    EndPreviewThread();
}

RtfMaker& TTextRegionInfo::Maker() const
{
    if (!FMaker) {
        FMaker = std::make_unique<RtfMaker>(true, true);
        FMaker->SetBackColor(FMakerBackColor);
    }
    return *FMaker;
}

void TTextRegionInfo::SetNotifier(TProjectNotifier* ANotifier)
{
    TRegionInfo::SetNotifier(ANotifier);
    FRtfInfo->SetChangeTarget(ChangeTarget());
}

// Continuous scrolling -------------------------------------------------------------

void TTextRegionInfo::SetContinuousLeft(bool AValue)
{
    if (AValue == FContinuousLeft)
        return;
    FContinuousLeft = AValue;
    DoChange();
    UpdateFromEditor(nullptr);
}

bool TTextRegionInfo::IsContinuous() const
{
    const qint32 Mode = DisplayInfo()->GetModeIndex();
    return (Mode == ModeMoveRight || Mode == ModeMoveLeft) && FContinuousLeft;
}

// Texts and colours ---------------------------------------------------------------

bool TTextRegionInfo::IsEmpty() const
{
    RtfMaker Temporary(true, false);
    const QSize Size = LayoutSize();
    Temporary.LoadRtf(FRtf, Size.width(), Size.height(), IsContinuous(), FHorizontalDraw, FVerticalDraw,
                      FRtfLinespacing);
    return Temporary.IsEmpty();
}

void TTextRegionInfo::UpdateFromEditor(const TSignOleRichEdit& AEditor)
{
    const QString Text = AEditor.RTF();
    if (Text != FRtf)
        DoChange();
    FRtf = Text;
    FPlainText = AEditor.Text();
    UpdateFromEditor(nullptr);
}

void TTextRegionInfo::ReadColorsFromEditor(const TSignOleRichEdit& AEditor)
{
    DoChange();
    AEditor.GetLedColors(FColors, GetColorMode(), GetColorGrayed());
    FillRandomColors();
}

void TTextRegionInfo::FillRandomColors()
{
    TLedColorPicker::FillRandomColors(FColors, GetColorMode(), GetColorGrayed());
    FColorsChanged = true;
}

void TTextRegionInfo::LoadColorFile()
{
    FColorFileUnread = TRegionColorFile::Load(FColorFile, FColors, QStringLiteral("Text region"));
    FillRandomColors();
}

void TTextRegionInfo::SaveColorFile() const
{
    FColorFile = TRegionColorFile::Save(FColorFile, FColors, QStringLiteral("Text region"), FColorFileUnread);
}

void TTextRegionInfo::CopyColorsFrom(const TTextRegionInfo& ASource)
{
    FColors.Assign(ASource.FColors);
    FColorFileUnread = ASource.FColorFileUnread;
    FColorsChanged = true;
}

void TTextRegionInfo::ForgetColorFile()
{
    FColorFile.clear();
    FColorFileUnread.Clear();
}

int TTextRegionInfo::ExtraBandPages(int AGap, int AWidth, int ALength)
{
    if (AGap <= 0 || AWidth <= 0 || ALength <= 0)
        return 0;
    // (AGap + AWidth × i) mod ALength comes back to AGap after ALength / gcd
    // steps; 0 is among its values when the gcd divides the gap.
    const qint64 Period = ALength / std::gcd(AWidth, ALength);
    const qint64 Last = std::min<qint64>(Period, MaxExtraBandPages);
    qint64 Best = AWidth;
    qint64 Result = 0;
    for (qint64 I = 0; I <= Last; ++I) {
        const qint64 G = (AGap + qint64(AWidth) * I) % ALength;
        if (G == 0)
            return int(I);
        if (G < Best) {
            Best = G;
            Result = I;
        }
        if (Result > 0 && I - Result > Result)
            break;
    }
    return int(Result);
}

// Layout and drawing ------------------------------------------------------------------

QSize TTextRegionInfo::LayoutSize() const
{
    const TLedRect Inner = GetInnerRect();
    return QSize(std::max(Inner.Width, 1), std::max(Inner.Height, 1));
}

TTextRegionInfo::TLayoutKey TTextRegionInfo::CurrentLayoutKey() const
{
    const QSize Size = LayoutSize();
    TLayoutKey Key;
    Key.Rtf = FRtf;
    Key.Linespacing = FRtfLinespacing;
    Key.Width = Size.width();
    Key.Height = Size.height();
    Key.Continuous = IsContinuous();
    Key.HorizontalDraw = FHorizontalDraw;
    Key.VerticalDraw = FVerticalDraw;
    Key.VertAlignment = FRtfInfo->VertAlignment();
    return Key;
}

std::unique_ptr<TLedBitmap> TTextRegionInfo::RenderPage(int APage) const
{
    // An alignment outside 0..2 (the renderer refuses it) is drawn at the top.
    const TVertAlignment Alignment = VertAlignmentFromInt(FRtfInfo->VertAlignment());
    return Maker().GetLinePageBitmap(APage, Alignment, IsContinuous(), &FColors, UseTiledColorPatterns());
}

std::unique_ptr<TLedBitmap> TTextRegionInfo::ComposePage(const TLedBitmap& APage) const
{
    auto Page = std::make_unique<TLedBitmap>(APage.GetWidth(), APage.GetHeight(), TLedBitmap::pf24bppRGB);
    Page->Clear(GetColorFilter().DefaultColor().GetArgb());
    DrawBackground(*Page);
    DrawBlackTransparent(Page->Image(), APage.Image());
    return Page;
}

void TTextRegionInfo::Repaint()
{
    if (DrawingDeferred())
        return;
    if (!FContentReady)
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    // Cleared first: without a screen the background draws nothing, and the
    // last page must not stay behind.
    Content.Clear(GetColorFilter().DefaultColor().GetArgb());
    DrawBackground(Content);
    if (!FPlainText.isEmpty() || (FMaker && FMaker->GetPageCount() >= 1)) {
        if (const std::unique_ptr<TLedBitmap> Page = RenderPage(CurrentPage()))
            DrawBlackTransparent(Content.Image(), Page->Image());
    }
    RegionImage()->ContentChanged();
}

void TTextRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    const TLayoutKey Key = CurrentLayoutKey();
    if (Key != FLaidOut || FColorsChanged || Resizing() || FRtf.isEmpty() || ForceLayout()) {
        FLaidOut = Key;
        FColorsChanged = false;
        ++FLayoutCount;
        const int Count = Maker().LoadRtf(FRtf, Key.Width, Key.Height, Key.Continuous, FHorizontalDraw,
                                          FVerticalDraw, FRtfLinespacing);
        SetPageCount(std::max(Count, 1));
        StoreCurrentPage(1);
        DoPagesChange();
        ClearPages();
    }
    Repaint();
}

void TTextRegionInfo::SetCurrentPage(qint32 APage)
{
    if (APage == CurrentPage() || APage < 1 || APage > PageCount())
        return;
    StoreCurrentPage(APage);
    Repaint();
}

void TTextRegionInfo::BuildFrames()
{
    ClearPages();
    const QSize Size = LayoutSize();
    const int Width = Size.width();
    const int Count = Maker().GetPageCount();

    // Every page over the region background; together they are the strip.
    std::vector<std::unique_ptr<TLedBitmap>> Pages;
    for (int Page = 1; Page <= Count; ++Page) {
        std::unique_ptr<TLedBitmap> Text = RenderPage(Page);
        if (!Text) {
            Text = std::make_unique<TLedBitmap>(Width, Size.height(), TLedBitmap::pf24bppRGB);
            Text->Clear(GetColorFilter().DefaultColor().GetArgb());
        }
        Pages.push_back(ComposePage(*Text));
    }

    const bool ToTheRight = DisplayInfo()->GetModeIndex() == ModeMoveRight;
    const int Gap = Maker().LastPageGap();
    const qint64 Length = qint64(Count) * Width - Gap;
    if (IsContinuous() && Gap > 0 && Gap < Width && Length > 0 && Length <= std::numeric_limits<int>::max()) {
        // The seamless band: the text's real length repeats without a seam.
        // To the left the band starts with the text's start; to the right it
        // ends with the text's end (and is played from its end).
        const int StripLength = int(Length);
        const int Total = Count + ExtraBandPages(Gap, Width, StripLength);
        const qint64 BandLength = qint64(Total) * Width;
        const qint64 Shift = ToTheRight ? -BandLength : 0;
        std::vector<std::unique_ptr<TLedBitmap>> Band;
        for (int Page = 0; Page < Total; ++Page) {
            auto Slice = std::make_unique<TLedBitmap>(Width, Size.height(), TLedBitmap::pf24bppRGB);
            Slice->Clear(GetColorFilter().DefaultColor().GetArgb());
            FillFromStrip(Slice->Image(), Pages, Width, StripLength, qint64(Page) * Width + Shift);
            Band.push_back(std::move(Slice));
        }
        Pages = std::move(Band);
    }
    if (ToTheRight)
        std::reverse(Pages.begin(), Pages.end());
    SetPages(std::move(Pages));
}

std::unique_ptr<TLedBitmap> TTextRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    Q_UNUSED(ASender);
    Q_UNUSED(APartIndex);
    try {
        return TakeCyclingPage();
    } catch (const std::exception&) {
        // A failing frame ends the transition.
        return nullptr;
    }
}

std::unique_ptr<TRegionInfo> TTextRegionInfo::Clone(TProjectDatabase& ADb) const
{
    std::unique_ptr<TRegionInfo> Copy = CloneAs<TTextRegionInfo>(ADb);
    // The runs in memory, and a colour file of the copy's own at its next save.
    TProjectFiles::SeparateCopiedRegion(*this, *Copy);
    return Copy;
}

void TTextRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        ADb.Execute(QStringLiteral("delete from TextRegionParams where ID="
                                    "(select RegionParamId from RegionParams where ID=?)"),
                     {AParamsId});
    } catch (const ESqlError&) {
        // A failed delete leaves the row; the common rows go all the same.
    }
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

// Rows -----------------------------------------------------------------------------

const TTableRows<TTextRegionInfo>& TTextRegionInfo::Rows()
{
    using R = TTableRows<TTextRegionInfo>;
    using T = TTextRegionInfo;
    // An alignment beyond 0..2 or a drawing number beyond the limits keeps
    // the current value, as a missing or unreadable one does.
    using TAlign = quint8 (TRtfInfo::*)() const;
    using TSetAlign = void (TRtfInfo::*)(quint8);
    const auto Alignment = [](const QString& AName, TAlign AGet, TSetAlign ASet) {
        return R::Column(
            AName, [AGet](const T& ARegion) { return ((*ARegion.FRtfInfo).*AGet)(); },
            [AGet, ASet](T& ARegion, const TSqlStatement& AQuery, const QString& AColumn) {
                const quint8 Current = ((*ARegion.FRtfInfo).*AGet)();
                const int Value = ColumnIntOr(AQuery, AColumn, Current);
                ((*ARegion.FRtfInfo).*ASet)(Value >= 0 && Value <= 2 ? quint8(Value) : Current);
            });
    };
    const auto DrawValue = [](const TSqlStatement& AQuery, const QString& AName, qint32 ACurrent) {
        const qint64 Value = ColumnInt64Or(AQuery, AName, ACurrent);
        return IsDrawValue(Value) ? qint32(Value) : ACurrent;
    };
    static const R Map(
        QStringLiteral("TextRegionParams"),
        {R::Given(QStringLiteral("ID")),
         Alignment(QStringLiteral("HorzAlignment"), &TRtfInfo::HorzAlignment, &TRtfInfo::SetHorzAlignment),
         Alignment(QStringLiteral("VertAlignment"), &TRtfInfo::VertAlignment, &TRtfInfo::SetVertAlignment),
         R::Written(QStringLiteral("RtfLength"), [](const T& ARegion) { return AnsiByteLength(ARegion.FRtf); }),
         R::Field(QStringLiteral("Rtf"), &T::FRtf, ColumnRead::TextOrKept()),
         R::Field(QStringLiteral("ContinuousLeft"), &T::FContinuousLeft, ColumnRead::FlagOrKept()),
         // Relative to the program folder in the row, absolute in the region.
         R::Column(
             QStringLiteral("ColorFile"),
             [](const T& ARegion) { return GSystemConfigHandler()->MakeRelativePath(ARegion.FColorFile); },
             [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                 ARegion.FColorFile = GSystemConfigHandler()->MakeAbsolutePath(
                     ColumnRead::TextOrKept()(AQuery, AName, ARegion.FColorFile));
             }),
         R::Field(QStringLiteral("RtfLinespacing"), &T::FRtfLinespacing, DrawValue),
         R::Field(QStringLiteral("VerticalDraw"), &T::FVerticalDraw, DrawValue),
         R::Field(QStringLiteral("HorizontalDraw"), &T::FHorizontalDraw, DrawValue)});
    return Map;
}

void TTextRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    const int KindId = ADb.GetNextId(QStringLiteral("TextRegionParams"));
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    if (ADb.KeepsSideFiles())
        SaveColorFile();
    Rows().Insert(ADb, *this, {KindId});
}

void TTextRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    const qint32 KindId = LoadRegionParams(ADb, ARegionParamsId);
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from TextRegionParams where ID=?"), {KindId});
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // An unreadable row keeps the values the region had.
    }
    if (ADb.KeepsSideFiles())
        LoadColorFile();
}
