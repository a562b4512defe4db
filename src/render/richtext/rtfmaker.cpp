/*
 * Carries rich text from loading to page bitmaps. LoadRtf and LoadFile fill the maker's document
 * or hand a file to an Office handler, DoLayout counts the pages for the current size, and the
 * page getters render pages by 1-based index against that count. The stored handler pointer picks
 * the route: while it is set on a multi-line maker, layout and pages come from the handler, not
 * from the document. File loads are cached by name and write time, and LoadRtf drops that cache.
 * The page getters use the size and count stored by the last layout, so a load or a Layout call
 * has to come first.
 */
#include "render/richtext/rtfmaker.h"

#include "common/core/common.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "render/office/officehandler.h"

#include <QTextDocument>

namespace {

// QTextDocument reports paragraph ends as QChar::ParagraphSeparator; bare CR and LF are tested as
// well, so stray ones at the end are stripped too.
bool IsLineBreak(QChar C)
{
    return C == QChar::ParagraphSeparator || C == u'\r' || C == u'\n';
}

} // namespace

RtfMaker::RtfMaker(bool ASingleLine, bool AFlag) : FSingleLine(ASingleLine)
{
    Q_UNUSED(AFlag);
    // A single-line maker turns wrapping off so the whole text stays on one line for LayoutLine to
    // cut into pages.
    FEdit.SetWordWrap(!ASingleLine);
    FEdit.SetFontColor(255);
}

RtfMaker::~RtfMaker() = default;

void RtfMaker::SetBackColor(quint32 Argb)
{
    FConverter.BackColor = Argb;
}

int RtfMaker::LoadRtf(const QString& Text, int Width, int Height, bool Continuous, int HorizontalDraw,
                      int VerticalDraw, int RtfLinespacing)
{
    try {
        FEdit.SetRTF(Text);
    } catch (const ELedException& Error) {
        // Text that cannot be read at all shows nothing rather than what was there before.
        FEdit.Clear();
        TLogHandler::Log(QStringLiteral("Rich text not loaded: %1").arg(Error.Message()));
    }
    // Clearing the handler makes IsOfficeItem false, so layout and pages use the document even if
    // the last LoadFile opened an Office file.
    FOfficeHandler = nullptr;
    FConverter.HorizontalDraw = HorizontalDraw;
    FConverter.VerticalDraw = VerticalDraw;
    FConverter.RtfLinespacing = RtfLinespacing;
    const int Count = DoLayout(Width, Height, Continuous);
    // The cache is dropped because the document no longer holds the cached file's text.
    FCachedFileName.clear();
    FCachedFileTime = QDateTime();
    return Count;
}

int RtfMaker::LoadFile(const QString& FileName, int Width, int Height, bool Continuous, int OfficePage,
                       TOfficeHandler* OfficeHandler)
{
    FOfficeHandler = OfficeHandler;
    // Office items skip the file cache and leave FEdit as it is; the handler reopens the file on
    // every call.
    if (IsOfficeItem()) {
        FOfficeHandler->SetPageWidth(Width);
        FOfficeHandler->SetPageHeight(Height);
        FOfficeHandler->Open(FileName, nullptr, OfficePage);
        return DoLayout(Width, Height, Continuous);
    }
    const QDateTime WriteTime = GetFileWriteTime(FileName);
    // A reload happens when the name differs or the write time changed in either direction. Name
    // and time are recorded even when loading throws, so a file that failed is not read again
    // until it changes.
    if (FileName != FCachedFileName || WriteTime != FCachedFileTime) {
        // Clearing first means the previous file's text is gone even when this load fails.
        FEdit.Clear();
        try {
            FEdit.LoadFromFile(FileName);
        } catch (const ELedException& Error) {
            TLogHandler::Log(QStringLiteral("Rich text file %1 not loaded: %2").arg(FileName, Error.Message()));
        }
        FCachedFileName = FileName;
        FCachedFileTime = WriteTime;
    }
    return DoLayout(Width, Height, Continuous);
}

int RtfMaker::Layout(int Width, int Height, bool Continuous)
{
    return DoLayout(Width, Height, Continuous);
}

void RtfMaker::StripTrailingLineBreaks()
{
    // One break removed per step, as a Backspace at the end would.
    for (int Guard = FEdit.TextLength(); Guard >= 0; --Guard) {
        const int Length = FEdit.TextLength();
        if (Length == 0 || !IsLineBreak(FEdit.Document()->characterAt(Length - 1)))
            break;
        FEdit.Select(Length - 1, 1);
        FEdit.SetSelText(QString());
        // The caret goes back to the end after each deletion.
        FEdit.SetSelStart(FEdit.TextLength());
    }
}

int RtfMaker::DoLayout(int Width, int Height, bool Continuous)
{
    // Every load and every Layout call passes here, so trailing breaks are never laid out.
    StripTrailingLineBreaks();
    FPageWidth = Width;
    FPageHeight = Height;
    // Both are reset so that a mode which does not set them reports 0.
    FLastPageGap = 0;
    FLastPageHeight = 0;
    if (IsOfficeItem()) {
        // Office pages are always full height.
        FLastPageHeight = Height;
        FPageCount = FOfficeHandler->GetPageCount();
        return FPageCount;
    }
    // The document is sized before the converter lays it out.
    FEdit.SetSize(Width, Height);
    if (FSingleLine)
        FPageCount = FConverter.LayoutLine(FEdit, Width, Height, Continuous, FLastPageGap);
    else
        FPageCount = FConverter.LayoutPages(FEdit, Width, Height, false, Continuous, FLastPageHeight);
    return FPageCount;
}

std::unique_ptr<TLedBitmap> RtfMaker::GetPageBitmap(int Index, TVertAlignment VertAlignment, bool Continuous,
                                                    const TListRichEditLedColor* Colors, bool TilePatterns)
{
    // The index is checked against the count of the last layout.
    if (Index < 1 || Index > FPageCount)
        return nullptr;
    if (IsOfficeItem()) {
        TLedBitmap Page = FOfficeHandler->GetPage(Index);
        // The handler's page is moved into a new heap bitmap; an empty page gives null.
        return Page.IsNull() ? nullptr : std::make_unique<TLedBitmap>(std::move(Page));
    }
    const QImage Page = FConverter.RenderPage(FEdit, FPageWidth, FPageHeight, Index, VertAlignment, Continuous,
                                              Colors, TilePatterns);
    return Page.isNull() ? nullptr : std::make_unique<TLedBitmap>(Page);
}

std::unique_ptr<TLedBitmap> RtfMaker::GetLinePageBitmap(int Index, TVertAlignment VertAlignment, bool Continuous,
                                                        const TListRichEditLedColor* Colors, bool TilePatterns)
{
    Q_UNUSED(Continuous);
    // There is no Office branch here: line pages always come from the document.
    if (Index < 1 || Index > FPageCount)
        return nullptr;
    const QImage Page =
        FConverter.RenderLinePage(FEdit, FPageWidth, FPageHeight, Index, VertAlignment, Colors, TilePatterns);
    return Page.isNull() ? nullptr : std::make_unique<TLedBitmap>(Page);
}

std::unique_ptr<RtfMaker::TPageList> RtfMaker::GetPages(TVertAlignment VertAlignment, bool Continuous,
                                                        const TListRichEditLedColor* Colors, bool TilePatterns,
                                                        int VerticalDraw)
{
    // The stretch stays set on the converter after this call, so later single-page calls use it
    // too.
    FConverter.VerticalDraw = VerticalDraw;
    auto List = std::make_unique<TPageList>();
    for (int I = 1; I <= FPageCount; ++I)
        List->Add(GetPageBitmap(I, VertAlignment, Continuous, Colors, TilePatterns).release());
    return List;
}

std::unique_ptr<RtfMaker::TPageList> RtfMaker::GetLinePages(TVertAlignment VertAlignment, bool Continuous,
                                                            const TListRichEditLedColor* Colors, bool TilePatterns)
{
    auto List = std::make_unique<TPageList>();
    for (int I = 1; I <= FPageCount; ++I)
        List->Add(GetLinePageBitmap(I, VertAlignment, Continuous, Colors, TilePatterns).release());
    return List;
}

bool RtfMaker::IsEmpty() const
{
    if (!FSingleLine)
        return FEdit.TextLength() == 0;
    const QString Text = FEdit.Text();
    // Every UTF-16 unit at or below U+0020 counts as blank, so a text of only tabs, spaces and
    // breaks is empty. A non-breaking space (U+00A0) is not blank.
    for (const QChar C : Text)
        if (C.unicode() > u' ')
            return false;
    return true;
}
