/*
 * Edits one rich-text item of a picture region in a dialog: the constructor builds font, style,
 * alignment and spacing tools above a TRegionTextEdit and wires each tool to it. FActive gates the
 * tool handlers, and SelectionChange clears it while copying the caret's format back into the
 * tools. Each text change goes through edtRegionTextChange to ApplyToItem, which pushes the RTF
 * into the region, or, for a new item, to ToolButtonSaveClick, which writes a file and adds the
 * item. Showing fits the dialog to the screen, reloads the region and may start a document
 * conversion; done stops it and saves.
 */
#include "ui/editors/dlgrtfeditor.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/rtfregion.h"
#include "render/richtext/documentrtfconverter.h"
#include "render/richtext/rtfformat.h"
#include "render/richtext/signolerichedit.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/controls/windowfit.h"
#include "ui/app/formtranslator.h"
#include "ui/options/regiontextedit.h"
#include "ui/options/optionwidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString KFormClass = QStringLiteral("TDlgRtfEditor");
constexpr int KDefaultFontSizeIndex = 5; // "10"

// TColor keeps red in the low byte, then green, then blue: 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// The inverse of ToQColor; alpha is dropped.
TColor ToTColor(const QColor& AColor)
{
    return TColor(AColor.red()) | (TColor(AColor.green()) << 8) | (TColor(AColor.blue()) << 16);
}

// The item of ARegion that the editor writes into: its current rich-text item.
TRtfRegion* CurrentRtfItem(const TPictureRegionInfo* ARegion)
{
    // Null when there is no region, no current item, or a current item of another type.
    TRtfRegion* Item = ARegion ? ARegion->GetCurrentItem() : nullptr;
    return Item && Item->RtfType() == TRtfRegion::TypeRtf ? Item : nullptr;
}

} // namespace

TDlgRtfEditor::TDlgRtfEditor(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(KFormClass);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(932, 455);

    cmbFontName = new QComboBox(this);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    OptionWidgets::FillFontNames(cmbFontName);
    OptionWidgets::SelectText(cmbFontName, GLanguageHandler()->GetDefaultFontName());
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->addItems(OptionWidgets::FontSizes());
    cmbFontSize->setCurrentIndex(KDefaultFontSizeIndex);
    setWindowTitle(QStringLiteral("超文本编辑"));
    ToolButtonBold =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonBold"), QStringLiteral("B"), QStringLiteral("粗体"));
    ToolButtonItalic =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonItalic"), QStringLiteral("I"), QStringLiteral("斜体"));
    ToolButtonUnderline = OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonUnderline"), QStringLiteral("U"),
                                                     QStringLiteral("下划线"));
    cmbFontColor = new TLedColorPickerButton(this);
    cmbFontColor->setObjectName(QStringLiteral("cmbFontColor"));
    cmbFontColor->SetColorMode(0);
    cmbFontColor->SetFullColor(false);
    // Starts as the plain colour 255, which ToQColor turns into red, matching the red start
    // format.
    cmbFontColor->SetPlainColor(255);

    // Each group is exclusive, so checking one alignment button unchecks the others of its row;
    // the group is a child of the dialog.
    auto Group = [this](std::initializer_list<QToolButton*> AButtons) {
        auto* Buttons = new QButtonGroup(this);
        Buttons->setExclusive(true);
        for (QToolButton* Button : AButtons)
            Buttons->addButton(Button);
    };
    ToolButtonLeft =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonLeft"), QStringLiteral("左"), QStringLiteral("左对齐"));
    ToolButtonCenter =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonCenter"), QStringLiteral("中"), QStringLiteral("居中"));
    ToolButtonRight =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonRight"), QStringLiteral("右"), QStringLiteral("右对齐"));
    Group({ToolButtonLeft, ToolButtonCenter, ToolButtonRight});
    ToolButtonLeft->setChecked(true);
    ToolButtonTop =
        OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonTop"), QStringLiteral("上"), QStringLiteral("顶端对齐"));
    ToolButtonVCenter = OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonVCenter"), QStringLiteral("居中"),
                                                   QStringLiteral("垂直居中"));
    ToolButtonBottom = OptionWidgets::CheckButton(this, QStringLiteral("ToolButtonBottom"), QStringLiteral("下"),
                                                  QStringLiteral("底端对齐"));
    Group({ToolButtonTop, ToolButtonVCenter, ToolButtonBottom});
    ToolButtonTop->setChecked(true);

    auto Spin = [this](const QString& AName, int AMin, int AMax) {
        auto* Box = new QSpinBox(this);
        Box->setObjectName(AName);
        Box->setRange(AMin, AMax);
        Box->setValue(0);
        return Box;
    };
    edtWordSpace = Spin(QStringLiteral("edtWordSpace"), 0, 100);
    edtLineSpace = Spin(QStringLiteral("edtLineSpace"), 0, 65535);
    edtVer = Spin(QStringLiteral("edtVer"), -65535, 65535);

    edtRegionText = new TRegionTextEdit(this);
    edtRegionText->setObjectName(QStringLiteral("edtRegionText"));
    edtRegionText->SetMultiLine(true);
    edtRegionText->setStyleSheet(QStringLiteral("QTextEdit { background: black; }"));
    // Runs before any signal is connected below, so setting the start format triggers none of the
    // change handlers.
    ApplyStartFormat();

    auto* Tools = new QHBoxLayout;
    for (QWidget* W : std::initializer_list<QWidget*>{cmbFontName, cmbFontSize, ToolButtonBold, ToolButtonItalic,
                                                      ToolButtonUnderline, cmbFontColor, ToolButtonLeft,
                                                      ToolButtonCenter, ToolButtonRight, ToolButtonTop,
                                                      ToolButtonVCenter, ToolButtonBottom})
        Tools->addWidget(W);
    auto* Spacing = new QHBoxLayout;
    auto AddSpin = [this, Spacing](const QString& AName, const QString& ADefault, QSpinBox* ABox) {
        auto* Caption = new QLabel(ADefault, this);
        Caption->setObjectName(AName);
        Spacing->addWidget(Caption);
        Spacing->addWidget(ABox);
    };
    AddSpin(QStringLiteral("lblWordSpace"), QStringLiteral("字距"), edtWordSpace);
    AddSpin(QStringLiteral("lblLineSpace"), QStringLiteral("行距"), edtLineSpace);
    AddSpin(QStringLiteral("lblVer"), QStringLiteral("垂直"), edtVer);
    // Holds both tool groups; WindowFit::FitRows switches it between side by side and stacked when
    // the dialog is shown.
    FToolRows = new QBoxLayout(QBoxLayout::LeftToRight);
    FToolRows->addLayout(Tools);
    FToolRows->addLayout(Spacing);
    // Each group keeps its own width, at the left.
    FToolRows->setAlignment(Tools, Qt::AlignLeft);
    FToolRows->setAlignment(Spacing, Qt::AlignLeft);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(FToolRows);
    Layout->addWidget(edtRegionText, 1);

    Retranslate();

    // Typing passes false, so ApplyToItem skips RTF equal to what it last applied.
    connect(edtRegionText, &QTextEdit::textChanged, this, [this] { edtRegionTextChange(false); });
    connect(edtRegionText, &TRegionTextEdit::SelectionMoved, this, &TDlgRtfEditor::SelectionChange);
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, [this] {
        const QString Name = cmbFontName->currentText();
        ApplyCharFormat([&](QTextCharFormat& F) { RtfFormat::SetFontName(F, Name); });
    });
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this, [this] {
        // The list holds points and the format takes half points, so "10" becomes 20; a text that
        // is no number gives 0 and is ignored.
        const int Size = cmbFontSize->currentText().toInt();
        if (Size > 0)
            ApplyCharFormat([&](QTextCharFormat& F) { RtfFormat::SetFontHalfPoints(F, Size * 2); });
    });
    connect(ToolButtonBold, &QToolButton::clicked, this, [this](bool AOn) {
        ApplyCharFormat([&](QTextCharFormat& F) { F.setFontWeight(AOn ? QFont::Bold : QFont::Normal); });
    });
    connect(ToolButtonItalic, &QToolButton::clicked, this,
            [this](bool AOn) { ApplyCharFormat([&](QTextCharFormat& F) { F.setFontItalic(AOn); }); });
    connect(ToolButtonUnderline, &QToolButton::clicked, this,
            [this](bool AOn) { ApplyCharFormat([&](QTextCharFormat& F) { F.setFontUnderline(AOn); }); });
    connect(cmbFontColor, &TLedColorPickerButton::Changed, this, &TDlgRtfEditor::FontColorChange);
    connect(ToolButtonLeft, &QToolButton::clicked, this, [this] { SetParagraphAlignment(Qt::AlignLeft); });
    connect(ToolButtonCenter, &QToolButton::clicked, this, [this] { SetParagraphAlignment(Qt::AlignHCenter); });
    connect(ToolButtonRight, &QToolButton::clicked, this, [this] { SetParagraphAlignment(Qt::AlignRight); });
    connect(ToolButtonTop, &QToolButton::clicked, this, [this] { SetVertical(vaTop); });
    connect(ToolButtonVCenter, &QToolButton::clicked, this, [this] { SetVertical(vaCenter); });
    connect(ToolButtonBottom, &QToolButton::clicked, this, [this] { SetVertical(vaBottom); });
    // Each spin handler checks FActive because SelectionChange sets these values while FActive is
    // false.
    connect(edtWordSpace, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FActive)
            edtRegionText->Rich().SetWordSpace(AValue);
    });
    connect(edtLineSpace, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FActive)
            edtRegionText->Rich().SetLineSpace(AValue);
    });
    connect(edtVer, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (!FActive)
            return;
        if (TRtfRegion* Item = FRegionInfo ? FRegionInfo->GetCurrentItem() : nullptr) {
            // The vertical offset goes to the current item whatever its type, and
            // ApplyToItem(true) pushes the editor even when its RTF is unchanged.
            Item->SetVerticalDraw(AValue);
            ApplyToItem(true);
        }
    });
}

TDlgRtfEditor::~TDlgRtfEditor()
{
    // Disconnects a running conversion so its Finished signal does not reach this dialog, and pops
    // the wait cursor.
    StopConversion();
}


void TDlgRtfEditor::Retranslate()
{
    TFormTranslator().TranslateForm(this);
}

bool TDlgRtfEditor::IsConverting() const
{
    return FConverter && FConverter->IsRunning();
}

void TDlgRtfEditor::ApplyStartFormat()
{
    // Emptying the editor drops every format; text typed next would be
    // black on the black page.
    QTextCharFormat Start;
    // The default size is in points and is doubled into half points.
    RtfFormat::SetFontName(Start, GLanguageHandler()->GetDefaultFontName());
    RtfFormat::SetFontHalfPoints(Start, GLanguageHandler()->GetDefaultFontSize() * 2);
    Start.setForeground(QColor(255, 0, 0));
    edtRegionText->Rich().SetSelAttributes(Start);
    // Read back so the text edit's current format is the one the rich edit actually stored.
    edtRegionText->setCurrentCharFormat(edtRegionText->Rich().SelAttributes());
}

// True empties the editor and gives it the start format and centred vertical alignment; false only
// stores the flag.
void TDlgRtfEditor::SetNewItem(bool AValue)
{
    FNewItem = AValue;
    if (!AValue)
        return;
    edtRegionText->clear();
    ApplyStartFormat();
    edtRegionText->Rich().SetVertAlignment(vaCenter);
    ToolButtonTop->setChecked(true);
}

void TDlgRtfEditor::SetRegionInfo(TPictureRegionInfo* ARegion)
{
    // Cleared so the next ApplyToItem writes to the new region even if the text equals the last
    // applied one.
    FAppliedRtf.clear();
    FRegionInfo = ARegion;
    if (TRtfRegion* Item = ARegion ? ARegion->GetCurrentItem() : nullptr) {
        TSignOleRichEdit& Rich = edtRegionText->Rich();
        if (Item->RtfType() == TRtfRegion::TypeRtf && Item->RtfInfo())
            Rich.SetVertAlignment(VertAlignmentFromInt(Item->RtfInfo()->VertAlignment()));
        QToolButton* Vertical[] = {ToolButtonTop, ToolButtonVCenter, ToolButtonBottom};
        const int V = int(Rich.VertAlignment());
        // The alignment is read as 0 top, 1 centre, 2 bottom, the order of the array; any other
        // value leaves the buttons as they are.
        if (V >= 0 && V <= 2)
            Vertical[V]->setChecked(true);
        for (QToolButton* Button : Vertical)
            Button->setEnabled(!Item->IsContinuousTop());
        const Qt::Alignment Paragraph = Rich.SelParagraphAlignment();
        (Paragraph & Qt::AlignHCenter ? ToolButtonCenter : Paragraph & Qt::AlignRight ? ToolButtonRight : ToolButtonLeft)
            ->setChecked(true);
        // Blocked so showing the item's value does not run the edtVer handler, which would write
        // it back and apply the item.
        const QSignalBlocker Blocker(edtVer);
        edtVer->setValue(Item->VerticalDraw());
    }
    AdjustPageWidth();
}

namespace {

QString TooLongMessage(const QString& AFileName, int ALength)
{
    // The placeholders take the native file name, the text's length and the editor's maximum, in
    // that order.
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.TextFileTooLong"),
                                             QStringLiteral("文件%s的文字有%d个字符，超过了最多的%d个字符，未载入。"),
                                             {QDir::toNativeSeparators(AFileName), ALength, TRegionTextEdit::MaxTextLength});
}

} // namespace

// Reads the file into a throwaway rich edit only to measure it: returns the warning text for a
// too-long file, and an empty string when it fits or cannot be read.
QString TDlgRtfEditor::TooLongRefusal(const QString& AFileName)
{
    try {
        TSignOleRichEdit Probe;
        Probe.LoadFromFile(AFileName);
        if (Probe.TextLength() > TRegionTextEdit::MaxTextLength)
            return TooLongMessage(AFileName, Probe.TextLength());
    } catch (const std::exception&) {
        // Not read: nothing to say about its length.
    }
    return QString();
}

TDlgRtfEditor::TLoad TDlgRtfEditor::LoadRtfFile(const QString& AFileName)
{
    // Cleared first so a refused or failed load never leaves the previous text behind.
    edtRegionText->clear();
    TLoad Result = TLoad::Loaded;
    try {
        // Read aside first: a text longer than the editor takes is not
        // loaded at all.
        TSignOleRichEdit Probe;
        Probe.LoadFromFile(AFileName);
        if (Probe.TextLength() > TRegionTextEdit::MaxTextLength) {
            ShowWarningBox(this, TooLongMessage(AFileName, Probe.TextLength()), windowTitle());
            Result = TLoad::TooLong;
        } else {
            edtRegionText->Rich().LoadFromFile(AFileName);
        }
    } catch (const std::exception&) {
        // An unreadable file leaves the editor empty.
        edtRegionText->clear();
        Result = TLoad::Unreadable;
    }
    // Recorded so ToolButtonSaveClick does not overwrite the item's file with text that did not
    // come from it.
    FItemFileNotLoaded = Result != TLoad::Loaded;
    edtRegionText->Rich().Select(0, 0);
    QTextCursor Cursor = edtRegionText->textCursor();
    Cursor.setPosition(0);
    edtRegionText->setTextCursor(Cursor);
    return Result;
}

void TDlgRtfEditor::SetColorMode(quint8 AValue)
{
    if (AValue == FColorMode)
        return;
    FColorMode = AValue;
    cmbFontColor->SetColorMode(AValue);
}

void TDlgRtfEditor::SetColorGrayed(quint8 AValue)
{
    if (AValue == FColorGrayed)
        return;
    FColorGrayed = AValue;
    // Any nonzero value means full colour.
    cmbFontColor->SetFullColor(AValue != 0);
}

void TDlgRtfEditor::AdjustPageWidth()
{
    // At least 1 pixel wide, so a region of width 0 still gets a page.
    if (FRegionInfo)
        edtRegionText->SetPageWidth(std::max(1, FRegionInfo->GetWidth()));
}

void TDlgRtfEditor::ApplyToItem(bool AForce)
{
    if (!FRegionInfo)
        return;
    const QString Rtf = edtRegionText->Rich().RTF();
    // The region update is skipped when the RTF matches the last applied one and AForce is false;
    // FontColorChange and SetVertical pass true through edtRegionTextChange.
    if (Rtf == FAppliedRtf && !AForce)
        return;
    TSignOleRichEdit Scratch;
    // The region reads its colours from a scratch copy, not from the live editor; the copy's RTF
    // is kept for the next comparison.
    Scratch.SetRTF(Rtf);
    FRegionInfo->ReadItemColorsFromEditor(Scratch);
    FAppliedRtf = Scratch.RTF();
    FRegionInfo->UpdateFromEditor(edtRegionText->Rich());
    FApplied = true;
}

void TDlgRtfEditor::edtRegionTextChange(bool AByCode)
{
    // The page width follows the region on every change, even while FActive is false.
    AdjustPageWidth();
    if (!FActive)
        return;
    FEdited = true;
    const bool HasText = !edtRegionText->Rich().Text().trimmed().isEmpty();
    // For a new item the save creates the item on the first non-blank edit; only once FNewItem has
    // become false is the text applied to it.
    if (FNewItem) {
        ToolButtonSaveClick();
        if (HasText && !FNewItem)
            ApplyToItem(AByCode);
        return;
    }
    ApplyToItem(AByCode);
}

// Writes the editor's RTF: for a new item into a new project file that becomes a new item, for an
// edited item into its own file when that was loaded and lies in the project folder, else into a
// new file the item takes over; then stores the vertical alignment, clears FNewItem and calls
// FOnSaved with the file and whether the item was added.
void TDlgRtfEditor::ToolButtonSaveClick()
{
    if (!FRegionInfo)
        return;
    const bool Added = FNewItem;
    const QByteArray Rtf = edtRegionText->Rich().RTF().toLatin1();
    try {
        if (FNewItem) {
            // Returning here keeps FNewItem true, so a later non-blank edit can still create the
            // item.
            if (!FEdited || edtRegionText->Rich().Text().trimmed().isEmpty())
                return;
            const QString FileName = GSystemConfigHandler()->NewRtfFileName();
            TSafeFileWriter::WriteFile(FileName, Rtf);
            if (!FRegionInfo->AddItem(TRtfRegion::TypeRtf, FileName, true, false)) {
                // The file is removed when the region refuses the item, so no file is left without
                // an item.
                QFile::remove(FileName);
                return;
            }
            // The new item's file is the editor's own.
            FItemFileNotLoaded = false;
        } else if (FEdited) {
            if (TRtfRegion* Item = CurrentRtfItem(FRegionInfo)) {
                const QString Current = Item->GetFullFileName();
                if (!FItemFileNotLoaded && GSystemConfigHandler()->IsInProjectFolder(Current)) {
                    TSafeFileWriter::WriteFile(Current, Rtf);
                } else {
                    // A file of the user's (outside the project folder), or
                    // one the editor did not load, is never written: the
                    // text goes into a new file of the project's, which the
                    // item names from now on.
                    const QString FileName = GSystemConfigHandler()->NewRtfFileName();
                    TSafeFileWriter::WriteFile(FileName, Rtf);
                    Item->TakeOwnFile(FileName);
                    FItemFileNotLoaded = false;
                }
            }
        }
    } catch (const EFileWriteError& E) {
        ShowErrorBox(this, E.Message(), windowTitle());
        return;
    }
    // An unedited, existing item also reaches this point, so closing an unchanged dialog still
    // stores the alignment and calls FOnSaved.
    TRtfRegion* Item = CurrentRtfItem(FRegionInfo);
    if (!Item)
        return;
    if (Item->RtfInfo())
        Item->RtfInfo()->SetVertAlignment(quint8(edtRegionText->Rich().VertAlignment()));
    FNewItem = false;
    if (FOnSaved)
        FOnSaved(Item->GetFullFileName(), Added);
}

// The format holds only what ASet sets, so merging it leaves the caret's other properties as they
// are.
void TDlgRtfEditor::ApplyCharFormat(const std::function<void(QTextCharFormat&)>& ASet)
{
    if (!FActive)
        return;
    QTextCharFormat Format;
    ASet(Format);
    edtRegionText->mergeCurrentCharFormat(Format);
}

void TDlgRtfEditor::SetParagraphAlignment(Qt::Alignment AAlignment)
{
    if (FActive)
        edtRegionText->setAlignment(AAlignment);
}

// Plain colours become a foreground; pattern colours are marked by an LED colour index with white,
// struck-out text, index 0 standing for random and other indices clamped to 0..255.
void TDlgRtfEditor::FontColorChange()
{
    if (!FActive)
        return;
    // Cleared so the check below can tell whether the merge already ran ApplyToItem through the
    // text-change handler.
    FApplied = false;
    const TSignLedColor& Color = cmbFontColor->Color();
    QTextCharFormat Format;
    if (Color.IsPlain()) {
        Format.setForeground(ToQColor(Color.Color));
        Format.setFontStrikeOut(false);
        edtRegionText->mergeCurrentCharFormat(Format);
        return;
    }
    RtfFormat::SetLedColorIndex(Format, Color.IsRandom ? 0 : quint8(std::clamp(Color.PatternIndex, 0, 255)));
    Format.setForeground(QColor(255, 255, 255));
    Format.setFontStrikeOut(true);
    edtRegionText->mergeCurrentCharFormat(Format);
    // A random colour gets new colours even when the text's RTF stays the same.
    if (!FApplied && Color.IsRandom)
        edtRegionTextChange(true);
}

// AAlignment is the vaTop, vaCenter or vaBottom value of the clicked button; it goes into both the
// editor and the item's RTF info, is then forced into the region, and the region is told of the
// change.
void TDlgRtfEditor::SetVertical(int AAlignment)
{
    if (!FActive)
        return;
    edtRegionText->Rich().SetVertAlignment(VertAlignmentFromInt(AAlignment));
    TRtfRegion* Item = CurrentRtfItem(FRegionInfo);
    if (!Item || !Item->RtfInfo())
        return;
    Item->RtfInfo()->SetVertAlignment(quint8(AAlignment));
    edtRegionTextChange(true);
    FRegionInfo->DoChange();
}

void TDlgRtfEditor::SelectionChange()
{
    // While FActive is false the tools' signals only update widgets and edit nothing.
    FActive = false;
    const QTextCharFormat Format = edtRegionText->currentCharFormat();
    ToolButtonBold->setChecked(Format.fontWeight() >= QFont::Bold);
    ToolButtonItalic->setChecked(Format.fontItalic());
    ToolButtonUnderline->setChecked(Format.fontUnderline());
    QToolButton* Vertical[] = {ToolButtonTop, ToolButtonVCenter, ToolButtonBottom};
    const int V = int(edtRegionText->Rich().VertAlignment());
    if (V >= 0 && V <= 2)
        Vertical[V]->setChecked(true);
    // A font the system lacks (a document written elsewhere, the language's
    // default) is still the one in use: the list names it too.
    const QString FontName = RtfFormat::FontName(Format);
    if (!FontName.isEmpty() && cmbFontName->findText(FontName, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        cmbFontName->addItem(FontName);
    OptionWidgets::SelectText(cmbFontName, FontName);
    // Half points back to points: 20 selects "10".
    OptionWidgets::SelectText(cmbFontSize, QString::number(RtfFormat::FontHalfPoints(Format) / 2));
    // An LED marker selects a pattern only when there is a region; otherwise an explicit
    // foreground becomes the plain colour, and with neither the picker keeps its colour.
    if (RtfFormat::HasLedMarker(Format) && FRegionInfo)
        cmbFontColor->SetPatternIndex(RtfFormat::LedColorIndex(Format));
    else if (Format.hasProperty(QTextFormat::ForegroundBrush))
        cmbFontColor->SetPlainColor(ToTColor(Format.foreground().color()));
    edtWordSpace->setValue(edtRegionText->Rich().WordSpace());
    edtLineSpace->setValue(edtRegionText->Rich().LineSpace());
    const Qt::Alignment Paragraph = edtRegionText->alignment();
    (Paragraph & Qt::AlignHCenter ? ToolButtonCenter : Paragraph & Qt::AlignRight ? ToolButtonRight : ToolButtonLeft)
        ->setChecked(true);
    FActive = true;
}

void TDlgRtfEditor::showEvent(QShowEvent* AEvent)
{
    // Sized before it is placed: the tool bar's captions whole, the window
    // on the screen.
    WindowFit::FitRows(this, FToolRows);
    QDialog::showEvent(AEvent);
    if (FFirstShow) {
        FFirstShow = false;
        QTextCursor Cursor = edtRegionText->textCursor();
        Cursor.movePosition(QTextCursor::End);
        edtRegionText->setTextCursor(Cursor);
    }
    // Every show reloads the region's settings and the tools from the caret; FEdited is cleared
    // after them, so a show starts with no edit recorded.
    SetRegionInfo(FRegionInfo);
    SelectionChange();
    FEdited = false;
    // A document given for a new item is converted once the dialog is shown.
    if (FNewItem && !FDocumentFile.isEmpty())
        ConvertDocument();
}

void TDlgRtfEditor::ConvertDocument()
{
    // A second call while a conversion runs is ignored.
    if (IsConverting())
        return;
    if (!FConverter) {
        // The converter is made once and reused; its Finished signal goes to DocumentReady.
        FConverter = std::make_unique<TDocumentRtfConverter>();
        connect(FConverter.get(), &TDocumentRtfConverter::Finished, this, &TDlgRtfEditor::DocumentReady);
    }
    // FWaitCursor pairs with the override cursor so RestoreCursor pops it only once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FWaitCursor = true;
    // The converter writes to a new project file name; DocumentReady gets the result name, which
    // is empty on failure.
    FConvertedFile = GSystemConfigHandler()->NewRtfFileName();
    FConverter->Start(FDocumentFile, FConvertedFile, cmbFontColor->ColorMode());
}

void TDlgRtfEditor::RestoreCursor()
{
    if (!FWaitCursor)
        return;
    FWaitCursor = false;
    QApplication::restoreOverrideCursor();
}

void TDlgRtfEditor::StopConversion()
{
    // Only a running conversion is dropped; a finished converter stays for reuse.
    if (IsConverting()) {
        // Closed while converting: the document is not wanted any more.
        disconnect(FConverter.get(), nullptr, this, nullptr);
        FConverter.reset();
        FDocumentFile.clear();
    }
    RestoreCursor();
}

void TDlgRtfEditor::DocumentReady(const QString& AFileName)
{
    RestoreCursor();
    FDocumentFile.clear();
    // An empty name reports failure, and the converter's error text is shown.
    if (AFileName.isEmpty()) {
        ShowWarningBox(this,
                       GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.ConvertFail"),
                                                      QStringLiteral("文档转换失败：%s"), {FConverter->ErrorText()}),
                       windowTitle());
        Q_EMIT DocumentConverted(false);
        return;
    }
    // The loaded text runs the change handler, which creates the new item.
    LoadRtfFile(AFileName);
    // The converted file only carries the text: LoadRtfFile has put it into the editor, and the
    // save gives the item a file of its own.
    QFile::remove(AFileName);
    Q_EMIT DocumentConverted(true);
}

// Whatever the result, closing stops a conversion and saves first, so the edits are kept whether
// the dialog is accepted or rejected.
void TDlgRtfEditor::done(int AResult)
{
    StopConversion();
    ToolButtonSaveClick();
    QDialog::done(AResult);
}
