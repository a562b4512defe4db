/*
 * Keeps a flash-text region's LED font, text and per-character random colours, and turns them into
 * a still picture, preview pages and a database row. The setters change the font, text or colour,
 * call DoChange and then Repaint, which redraws the editing canvas from the current fields.
 * BuildFrames freezes the region in a snapshot, asks the effects manager for each frame and keeps
 * them as pages laid over the background. NextPreviewFrame then walks those pages one call at a
 * time. Rows describes the FlashTextRegionParams columns: SaveToDatabase writes them through it,
 * and LoadFromDatabase reads them back by hand.
 */
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/core/classregistry.h"
#include "common/graphics/imagesizelimit.h"
#include "common/text/languagehandler.h"
#include "common/colour/colorfilter.h"
#include "common/colour/ledcolorpicker.h"
#include "common/colour/signcolorconstants.h"
#include "effects/player/effectsmanager.h"
#include "model/regions/iregionview.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/storage/columnvalues.h"
#include "render/clocks/clockmaker.h"
#include "render/richtext/regiontextdrawer.h"

#include <QBuffer>
#include <QPainter>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace {

constexpr TColor DefaultColor = 255;
constexpr int MaxFontSize = 1000;

// Gives an empty array when the image is null or the BMP encoding fails, so the caller can treat
// both cases as "no pattern".
QByteArray BitmapBytes(const QImage& AImage)
{
    QByteArray Bytes;
    if (AImage.isNull())
        return Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (!AImage.save(&Buffer, "BMP"))
        Bytes.clear();
    return Bytes;
}

// Draws AFrame over ABitmap with black as the transparent colour.
void DrawOverBlackTransparent(QImage& ABitmap, const QImage& AFrame)
{
    // Converting to ARGB32 first gives every frame format the same alpha and RGB layout, which the
    // test below relies on.
    const QImage Frame = AFrame.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap of the two pictures is drawn, so a frame larger than the page is clipped
    // rather than read or written out of range.
    const int W = std::min(ABitmap.width(), Frame.width());
    const int H = std::min(ABitmap.height(), Frame.height());
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            const QRgb Dot = Frame.pixel(X, Y);
            // A dot is copied only when it is neither fully transparent nor pure black in its RGB
            // bits, and it is made fully opaque so the background cannot show through.
            if (qAlpha(Dot) != 0 && (Dot & 0x00FFFFFFu) != 0)
                ABitmap.setPixel(X, Y, Dot | 0xFF000000u);
        }
    }
}

} // namespace

TFlashTextRegionInfo::TFlashTextRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                           qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::FlashText, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // The name is cut to the length TLedFontInfo can store, the same limit LoadFromDatabase
    // applies.
    FFontInfo.Name = GLanguageHandler()->GetDefaultFontName().left(TLedFontInfo::MaxNameLength);
    FFontInfo.Size = GLanguageHandler()->GetDefaultFontSize();
    FFontInfo.Color = TSignLedColor::Plain(DefaultColor);
    // FFont must be rebuilt from FFontInfo after every change to the font info, because Repaint
    // draws with FFont.
    FFontInfo.AssignTo(FFont);
    DisplayInfo()->SetStyle(0);
    DisplayInfo()->SetSpeed(1);
    DisplayInfo()->SetDelay(0);
    Repaint();
}

// The preview thread copies this region's pages, so it must be stopped before any member is
// destroyed.
TFlashTextRegionInfo::~TFlashTextRegionInfo()
{
    EndPreviewThread();
}

// Setters -----------------------------------------------------------------------------

void TFlashTextRegionInfo::SetFontInfo(const TLedFontInfo& AValue)
{
    // Assign and then AssignTo keep FFontInfo and FFont in step; FCharColors is left as it is.
    FFontInfo.Assign(AValue);
    FFontInfo.AssignTo(FFont);
    DoChange();
    Repaint();
}

void TFlashTextRegionInfo::SetTextColor(const TSignLedColor& AColor, bool ARepaint)
{
    FFontInfo.Color.Assign(AColor);
    // The old per-character colours are dropped on every call, so a random colour always gets a
    // fresh set that matches the current length of FText.
    FCharColors.clear();
    if (AColor.IsRandom != 0) {
        // While the colour is random, the single colour value is reset to the default.
        FFontInfo.Color.Color = DefaultColor;
        DrawCharColors();
    }
    FFontInfo.AssignTo(FFont);
    DoChange();
    if (ARepaint)
        Repaint();
}

void TFlashTextRegionInfo::DrawCharColors()
{
    const quint8 Mode = GetColorMode();
    const quint8 Grayed = GetColorGrayed();
    // High is at least 1, so the block start (I / High) * High never divides by zero. For example,
    // with High 3 and I 4, the block starts at 3, so character 4 avoids colour 3 from its block
    // and, as the left neighbour, colour 3 again.
    const int High = std::max(1, TLedColorPicker::GetColorHigh(Mode, Grayed));
    QList<TColor> Excluded;
    for (int I = 0; I < FText.size(); ++I) {
        // The colours of this block so far and the left neighbour.
        Excluded.clear();
        for (int J = (I / High) * High; J < I; ++J)
            Excluded.append(FCharColors[J].Color);
        if (I > 0)
            Excluded.append(FCharColors[I - 1].Color);
        FCharColors.append(TLedColor::Create(TLedColorPicker::GetRandomColorExcept(Mode, Grayed, Excluded)));
    }
}

void TFlashTextRegionInfo::SetText(const QString& AValue)
{
    if (AValue == FText)
        return;
    FText = AValue;
    // Passing the current colour back through SetTextColor rebuilds the random colours for the new
    // length and repaints.
    SetTextColor(TSignLedColor(FFontInfo.Color), true);
}

qint32 TFlashTextRegionInfo::GetStayTime() const
{
    return std::clamp(DisplayInfo()->GetDelay(), 0, MaxStayTime);
}

quint8 TFlashTextRegionInfo::CardStayByte(qint32 ADelay)
{
    // Clamping to 51 keeps the product within a byte. For example, 60 becomes 51, which gives 255,
    // and -3 becomes 0.
    return quint8(std::clamp(ADelay, 0, MaxStayTime) * 5);
}

TFlashTextSnapshot TFlashTextRegionInfo::MakeEffectSnapshot() const
{
    TFlashTextSnapshot Snapshot;
    Snapshot.ColorFilter = GetColorFilter().Settings();
    Snapshot.Text = FText;
    Snapshot.FontInfo = FFontInfo;
    Snapshot.CharColors = FCharColors;
    Snapshot.ColorMode = GetColorMode();
    Snapshot.ColorGrayed = GetColorGrayed();
    Snapshot.Style = quint8(DisplayInfo()->Style());
    Snapshot.Area = GetInnerRect();
    Snapshot.RegionHeight = GetHeight();
    // The background bitmap is at least 1 by 1, even for an empty content area.
    TLedBitmap Background(std::max(1, Snapshot.Area.Width), std::max(1, Snapshot.Area.Height),
                          TLedBitmap::pf24bppRGB);
    DrawBackground(Background);
    Snapshot.Background = Background.Image();
    return Snapshot;
}

// Drawing and preview -------------------------------------------------------------------

void TFlashTextRegionInfo::Repaint()
{
    // A deferred or not-ready region skips drawing entirely, and the view is not notified.
    if (DrawingDeferred())
        return;
    if (!Ready())
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    DrawBackground(Content);
    // A null content bitmap still sends ContentChanged, so the view drops its old picture.
    if (Content.IsNull()) {
        RegionImage()->ContentChanged();
        return;
    }
    // The extent is measured on the original single-line text; it is used only to place the
    // pattern box below.
    const QSize Extent = ClockMaker::MeasureTextFont(FText, FFont);
    TFont Font = FFont;
    TSignLedColor Color = FFontInfo.Color;
    QString Text = FText;
    TColorLists Lists;
    if (Color.IsRandom != 0) {
        // This happens when loaded colours do not match the text length. The colours are
        // regenerated without a nested repaint, since this call is already drawing.
        if (FCharColors.size() != FText.size())
            const_cast<TFlashTextRegionInfo*>(this)->SetTextColor(FFontInfo.Color, false);
        Text.clear();
        for (int I = 0; I < FText.size(); ++I) {
            Text.append(FText[I]);
            // In random mode each character is followed by a line break and gets its own
            // one-colour list. A missing colour falls back to the default.
            Text.append(QLatin1Char('\n'));
            Lists.Add(new TLedColorList{FCharColors.value(I, TLedColor::Create(DefaultColor))});
        }
    }
    if (Color.HasBitmap()) {
        // With a pattern, the text is first drawn white on opaque black, so ApplyLedColor can then
        // replace the lit dots with the pattern.
        Color.Color = 0xFFFFFF;
        Content.Clear(0xFF000000u);
    }
    Font.Color = Color.Color;
    RegionTextDrawer::DrawText(Content, Text, Lists, false, 0, Font);
    if (Color.HasBitmap()) {
        // The box is centred on the content. For example, a 64×32 content with a 40×16 extent
        // gives the box (12, 8, 40, 16).
        const QRect Box((Content.GetWidth() - Extent.width()) / 2, (Content.GetHeight() - Extent.height()) / 2,
                        Extent.width(), Extent.height());
        TLedColorPicker::ApplyLedColor(Content.Image(), Box, Color, UseTiledColorPatterns());
    }
    RegionImage()->ContentChanged();
}

void TFlashTextRegionInfo::BuildFrames()
{
    ClearPages();
    // FSavedText records which text the pages were built from.
    FSavedText = FText;
    const TFlashTextSnapshot Snapshot = MakeEffectSnapshot();
    std::vector<std::unique_ptr<TLedBitmap>> Pages;
    // Count starts at 1. The loop goes past page 1 only if the call leaves Count larger, and it
    // stops early at the first missing frame.
    int Count = 1;
    try {
        for (int Page = 1; Page <= Count; ++Page) {
            std::unique_ptr<TLedBitmap> Frame = GetEffectsManager().GetTextEffectFrame(Snapshot, Page, Count);
            if (!Frame)
                break;
            // Each page gets its own bitmap, the size of the frame, holding the region background,
            // so the effect's frames are never changed.
            auto Picture = std::make_unique<TLedBitmap>(Frame->GetWidth(), Frame->GetHeight(),
                                                        TLedBitmap::pf24bppRGB);
            DrawBackground(*Picture);
            DrawOverBlackTransparent(Picture->Image(), Frame->Image());
            Pages.push_back(std::move(Picture));
        }
    } catch (const EClassNotFound&) {
        // A style without an effect: nothing to preview.
        Pages.clear();
    }
    // There is always at least one page in the count, even when the effect gave none.
    SetPageCount(std::max(1, int(Pages.size())));
    SetPages(std::move(Pages));
    StoreCurrentPage(0);
}

std::unique_ptr<TLedBitmap> TFlashTextRegionInfo::NextPreviewFrame(void* ASender, int APartIndex)
{
    const int N = CurrentPage();
    // For example, with 3 pages the calls give pages 1, 2 and 3 (stored current 2, 3, 4). The next
    // call sees 4 > 3, stores 0 and returns null, which ends the cycle.
    if (N > PagesCount()) {
        StoreCurrentPage(0);
        return nullptr;
    }
    // Page 0 (a new cycle) is the first frame; the next call shows the
    // second, so the first frame is not shown twice.
    const int Page = std::max(N, 1);
    std::unique_ptr<TLedBitmap> Frame = CopyOfPage(Page - 1);
    // When the page cannot be copied, the current page is left as it is.
    if (Frame)
        StoreCurrentPage(Page + 1);
    return Frame;
}

void TFlashTextRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    // Resets the preview to a single page at page 1, so a later NextPreviewFrame shows the first
    // page again.
    SetPageCount(1);
    StoreCurrentPage(1);
    Repaint();
}

std::unique_ptr<TRegionInfo> TFlashTextRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TFlashTextRegionInfo>(ADb);
}

void TFlashTextRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        // The subselect turns the region's RegionParams ID into the ID of its
        // FlashTextRegionParams row.
        ADb.Execute(QStringLiteral("delete from FlashTextRegionParams where ID="
                                   "(select RegionParamId from RegionParams where ID=?)"),
                    {AParamsId});
    } catch (const ESqlError&) {
        // A failed delete leaves the row; the common rows go all the same.
    }
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

// Rows ------------------------------------------------------------------------------------

const TTableRows<TFlashTextRegionInfo>& TFlashTextRegionInfo::Rows()
{
    using R = TTableRows<TFlashTextRegionInfo>;
    using T = TFlashTextRegionInfo;
    // The column map is static, so it is built once and shared by every region. ID is Given, which
    // means its value comes from the key list passed to Insert.
    static const R Map(
        QStringLiteral("FlashTextRegionParams"),
        R::Concat({{R::Given(QStringLiteral("ID"))},
                   LedFontColumns<T>([](const T& ARegion) -> const TLedFontInfo& { return ARegion.FFontInfo; }),
                   {R::Written(QStringLiteral("Text"), &T::FText),
                    R::Written(QStringLiteral("FontColorRandom"),
                               [](const T& ARegion) { return ARegion.FFontInfo.Color.IsRandom != 0; }),
                    // No fill pattern leaves the column NULL.
                    R::Written(QStringLiteral("FontColorBitmap"),
                               [](const T& ARegion) {
                                   // An empty byte array, from a null pattern or a failed
                                   // encoding, is written as NULL.
                                   const QByteArray Pattern = BitmapBytes(ARegion.FFontInfo.Color.Bitmap);
                                   return Pattern.isEmpty() ? QVariant() : QVariant(Pattern);
                               }),
                    // The colours as decimal numbers, separated by commas.
                    R::Written(QStringLiteral("RandomColors"), [](const T& ARegion) {
                        QStringList Colors;
                        for (const TLedColor& Color : ARegion.FCharColors)
                            Colors.append(QString::number(Color.Color));
                        return Colors.join(QLatin1Char(','));
                    })}}));
    return Map;
}

void TFlashTextRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The new ID is taken first, because SaveRegionParams records it in the common row as the link
    // to this row.
    const int KindId = ADb.GetNextId(QStringLiteral("FlashTextRegionParams"));
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    Rows().Insert(ADb, *this, {KindId});
}

void TFlashTextRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    const qint32 KindId = LoadRegionParams(ADb, ARegionParamsId);
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from FlashTextRegionParams where ID=?"), {KindId});
        if (!Query.Step())
            return;
        // Starting from the current font info means any column that is missing or unusable keeps
        // its present value.
        TLedFontInfo Info = FFontInfo;
        const QString Name = Query.Text(QStringLiteral("FontName"));
        if (!Name.isEmpty())
            Info.Name = Name.left(TLedFontInfo::MaxNameLength);
        Info.Size = ColumnFontSizeOr(Query, QStringLiteral("FontSize"), MaxFontSize, Info.Size);
        // The colour is rebuilt as plain, and the random flag and pattern are then added from
        // their own columns.
        Info.Color = TSignLedColor::Plain(ColumnColorOr(Query, QStringLiteral("FontColor"), DefaultColor));
        Info.Color.IsRandom = ColumnInt64Or(Query, QStringLiteral("FontColorRandom"), 0) > 0 ? 1 : 0;
        if (Query.HasColumn(QStringLiteral("FontColorBitmap")) && !Query.IsNull(QStringLiteral("FontColorBitmap"))) {
            const QByteArray Bytes = Query.Blob(QStringLiteral("FontColorBitmap"));
            // Refused when it declares more dots than any picture may have.
            if (!Bytes.isEmpty())
                Info.Color.Bitmap = TImageSizeLimit::FromData(Bytes);
        }
        Info.Bold = ColumnInt64Or(Query, QStringLiteral("FontBold"), 0) > 0 ? 1 : 0;
        Info.Italic = ColumnInt64Or(Query, QStringLiteral("FontItalic"), 0) > 0 ? 1 : 0;
        Info.Underline = ColumnInt64Or(Query, QStringLiteral("FontUnderline"), 0) > 0 ? 1 : 0;
        const QString Text = Query.IsNull(QStringLiteral("Text")) ? QString() : Query.Text(QStringLiteral("Text"));
        QList<TLedColor> Colors;
        const QString Stored = Query.HasColumn(QStringLiteral("RandomColors")) && !Query.IsNull(QStringLiteral("RandomColors"))
                                   ? Query.Text(QStringLiteral("RandomColors"))
                                   : QString();
        if (!Stored.isEmpty()) {
            for (const QString& Piece : Stored.split(QLatin1Char(','))) {
                bool Ok = false;
                // For example, "255, x,65280" gives only 255: the first piece that is not a number
                // from 0 to 0xFFFFFFFF stops the parse.
                const qint64 Value = Piece.trimmed().toLongLong(&Ok);
                if (!Ok || Value < 0 || Value > qint64(0xFFFFFFFFu))
                    break;
                Colors.append(TLedColor::Create(TColor(Value)));
            }
        }
        // All fields are assigned only after every column has been read, so an ESqlError thrown
        // part-way through leaves the region unchanged. Repaint regenerates the colours if their
        // count differs from the text length.
        FFontInfo = Info;
        FFontInfo.AssignTo(FFont);
        FText = Text;
        FSavedText = Text;
        FCharColors = Colors;
    } catch (const ESqlError&) {
        // An unreadable row keeps the values the region had.
    }
}
