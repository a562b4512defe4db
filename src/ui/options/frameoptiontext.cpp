/*
 * Builds the text frame: a toolbar of alignment, style, font, size and colour controls, the
 * rich-text editor, and four spacing spins. It wires each control to the editor's selection or to
 * the region. Edits change the visible editor first, and ApplyToRegion then copies its RTF, LED
 * colour runs and line spacing into FRegion. ApplyToRegion also emits TextApplied and Changed.
 * Typed text waits for FTypingPause, and binding, focus loss and ApplyPendingText flush it early.
 * FTrackSelection keeps selection moves from refreshing the toolbar while a region is still
 * loading.
 */
#include "ui/options/frameoptiontext.h"

#include "common/text/languagehandler.h"
#include "model/regionkinds/rtfinfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "render/richtext/signolerichedit.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/options/optionwidgets.h"
#include "ui/options/regiontextedit.h"
#include "ui/controls/signspinedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>

using namespace OptionWidgets;

namespace {

TSignSpinEdit* Spin(QWidget* AParent, const QString& AName, int AMin, int AMax)
{
    // Each spin starts at 0 within the range [AMin, AMax].
    auto* Result = new TSignSpinEdit(AParent);
    Result->setObjectName(AName);
    Result->SetMin(AMin);
    Result->SetMax(AMax);
    Result->SetValue(0);
    return Result;
}

} // namespace

TFrameOptionText::TFrameOptionText(QWidget* AParent)
    : TOptionFrame(AParent), FScratch(std::make_unique<TSignOleRichEdit>())
{
    setObjectName(QStringLiteral("frmOptionText"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxText"), QStringLiteral("字幕编辑"));
    auto* Grid = new QGridLayout(Box);

    ToolButtonLeft = CheckButton(Box, QStringLiteral("ToolButtonLeft"), QStringLiteral("≡←"), QStringLiteral("左对齐"));
    ToolButtonCenter = CheckButton(Box, QStringLiteral("ToolButtonCenter"), QStringLiteral("≡"), QStringLiteral("居中"));
    ToolButtonRight = CheckButton(Box, QStringLiteral("ToolButtonRight"), QStringLiteral("→≡"), QStringLiteral("右对齐"));
    // A QButtonGroup is exclusive by default, so at most one alignment button stays checked.
    auto* Alignments = new QButtonGroup(this);
    for (QToolButton* Button : {ToolButtonLeft, ToolButtonCenter, ToolButtonRight})
        Alignments->addButton(Button);
    ToolButtonLeft->setChecked(true);
    ToolButtonBold = CheckButton(Box, QStringLiteral("ToolButtonBold"), QStringLiteral("B"), QStringLiteral("粗体"));
    ToolButtonItalic = CheckButton(Box, QStringLiteral("ToolButtonItalic"), QStringLiteral("I"), QStringLiteral("斜体"));
    ToolButtonUnderline =
        CheckButton(Box, QStringLiteral("ToolButtonUnderline"), QStringLiteral("U"), QStringLiteral("下划线"));
    // The list starts empty and is filled with the font names on the next line.
    cmbFontName = List(Box, QStringLiteral("cmbFontName"), {});
    FillFontNames(cmbFontName);
    cmbFontName->setMinimumContentsLength(10);
    cmbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFontSize = List(Box, QStringLiteral("cmbFontSize"), FontSizes());
    cmbFontColor = new TLedColorPickerButton(Box);
    cmbFontColor->setObjectName(QStringLiteral("cmbFontColor"));
    cmbRegionBkColor = new TLedColorPickerButton(Box);
    cmbRegionBkColor->setObjectName(QStringLiteral("cmbRegionBkColor"));
    for (TLedColorPickerButton* Picker : {cmbFontColor, cmbRegionBkColor}) {
        // Both pickers start in colour mode 0 with full colour off. ColorModeChanged later sets
        // the mode that fits the screen.
        Picker->SetColorMode(0);
        Picker->SetFullColor(0);
        Picker->SetPlainColor(255);
    }
    // The stretches and the line offset accept -65535 to 65535, and word spacing accepts only 0 to
    // 100.
    edtVer = Spin(Box, QStringLiteral("edtVer"), -65535, 65535);
    edtHor = Spin(Box, QStringLiteral("edtHor"), -65535, 65535);
    edtWordSpace = Spin(Box, QStringLiteral("edtWordSpace"), 0, 100);
    edtLineSpace = Spin(Box, QStringLiteral("edtLineSpace"), -65535, 65535);
    edtRegionText = new TRegionTextEdit(Box);
    edtRegionText->setObjectName(QStringLiteral("edtRegionText"));
    edtRegionText->setMinimumHeight(50);

    auto* Tools = new QHBoxLayout;
    for (QWidget* Tool : std::initializer_list<QWidget*>{ToolButtonLeft, ToolButtonCenter, ToolButtonRight,
                                                          ToolButtonBold, ToolButtonItalic, ToolButtonUnderline})
        Tools->addWidget(Tool);
    Tools->addWidget(cmbFontName, 1);
    Tools->addWidget(cmbFontSize);
    Tools->addWidget(cmbFontColor);
    Tools->addWidget(cmbRegionBkColor);
    Grid->addLayout(Tools, 0, 0, 1, 8);
    Grid->addWidget(edtRegionText, 1, 0, 1, 8);
    Grid->addWidget(Label(Box, QStringLiteral("LabelH"), QStringLiteral("纵向拉伸：")), 2, 0);
    Grid->addWidget(edtVer, 2, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelV"), QStringLiteral("横向拉伸：")), 2, 2);
    Grid->addWidget(edtHor, 2, 3);
    Grid->addWidget(Label(Box, QStringLiteral("LabelWordSpace"), QStringLiteral("字间距：")), 2, 4);
    Grid->addWidget(edtWordSpace, 2, 5);
    Grid->addWidget(Label(Box, QStringLiteral("LabelLine"), QStringLiteral("行偏移：")), 2, 6);
    Grid->addWidget(edtLineSpace, 2, 7);
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(Box);
    FixSpinEdits(this);

    // The editor starts empty in the language's default font.
    TLanguageHandler* Texts = GLanguageHandler();
    // Selecting all before SetSelAttributes gives the default family and size to the whole (empty)
    // document, so text typed later starts in them.
    Rich().Clear();
    QTextCharFormat Start;
    Start.setFontFamilies({Texts->GetDefaultFontName()});
    Start.setFontPointSize(Texts->GetDefaultFontSize());
    Rich().SelectAll();
    Rich().SetSelAttributes(Start);
    Rich().SetVertAlignment(vaCenter);
    // The scratch document takes the editor's size once, here.
    FScratch->SetSize(Rich().Width(), Rich().Height());

    for (QToolButton* Button : {ToolButtonLeft, ToolButtonCenter, ToolButtonRight})
        connect(Button, &QToolButton::clicked, this, [this, Button] { AlignmentClick(Button); });
    for (QToolButton* Button : {ToolButtonBold, ToolButtonItalic, ToolButtonUnderline})
        connect(Button, &QToolButton::clicked, this, &TFrameOptionText::StyleClick);
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // An index of -1 means the combo has no current item, and there is then no font to apply.
        // The new family goes to the selection only.
        if (!Active() || AIndex < 0)
            return;
        QTextCharFormat Format;
        Format.setFontFamilies({cmbFontName->currentText()});
        Rich().SetSelAttributes(Format);
        // Not forced: the region takes the text only if the RTF actually changed.
        ApplyToRegion(false);
    });
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (!Active() || AIndex < 0)
            return;
        QTextCharFormat Format;
        Format.setFontPointSize(cmbFontSize->currentText().toInt());
        Rich().SetSelAttributes(Format);
        ApplyToRegion(false);
    });
    connect(cmbFontColor, &TLedColorPickerButton::Changed, this, &TFrameOptionText::FontColorChanged);
    BindBackground(cmbRegionBkColor, [this] { return FRegion->BaseInfo(); });
    connect(edtWordSpace, &TSignSpinEdit::Changed, this, [this] {
        if (!Active())
            return;
        Rich().SetWordSpace(edtWordSpace->Value());
        // Word spacing changes the layout, so the copy is forced even when the RTF compares equal.
        ApplyToRegion(true);
    });
    // Binding fills these without applying: a region's own settings never
    // change it.
    connect(edtLineSpace, &TSignSpinEdit::Changed, this, [this] {
        if (Active())
            ApplyToRegion(true);
    });
    connect(edtVer, &TSignSpinEdit::Changed, this, [this] { StretchChanged(true); });
    connect(edtHor, &TSignSpinEdit::Changed, this, [this] { StretchChanged(false); });
    // Laying the region out again takes longer than a keystroke: typing is
    // applied when it pauses, and whatever needs the region's text first
    // applies what is pending.
    FTypingPause = new QTimer(this);
    // Every textChanged restarts the single-shot timer, so the copy happens TypingPause ms after
    // the last keystroke. For example, keys at 0, 100 and 250 ms give one copy at 550 ms.
    FTypingPause->setSingleShot(true);
    FTypingPause->setInterval(TypingPause);
    connect(FTypingPause, &QTimer::timeout, this, [this] { ApplyToRegion(false); });
    connect(edtRegionText, &QTextEdit::textChanged, this, [this] {
        // Only text typed while the editor has the focus starts the timer. Text loaded by SetRTF
        // during a binding does not.
        if (Active() && edtRegionText->hasFocus())
            FTypingPause->start();
    });
    // The filter catches the editor losing the focus, to flush pending text.
    edtRegionText->installEventFilter(this);
    connect(edtRegionText, &TRegionTextEdit::SelectionMoved, this, [this] {
        // FTrackSelection is off while SetRegionInfo loads the editor, so a half-loaded selection
        // is never shown in the toolbar.
        if (FTrackSelection)
            RefreshFromSelection();
    });
}

TFrameOptionText::~TFrameOptionText() = default;

TSignOleRichEdit& TFrameOptionText::Rich() const
{
    return edtRegionText->Rich();
}

void TFrameOptionText::ColorModeChanged()
{
    TBindGuard Guard(*this);
    // The text's colour runs are drawn from the seven-colour palette at most:
    // on a full-colour screen the pickers offer that palette too.
    const quint8 Mode = std::min<quint8>(ColorMode(), 2);
    for (TLedColorPickerButton* Picker : {cmbFontColor, cmbRegionBkColor}) {
        Picker->SetColorMode(Mode);
        Picker->SetFullColor(false);
    }
}

bool TFrameOptionText::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A pending text is copied before the focus event goes on to the base filter.
    if (AWatched == edtRegionText && AEvent->type() == QEvent::FocusOut)
        ApplyPendingText();
    return TOptionFrame::eventFilter(AWatched, AEvent);
}

void TFrameOptionText::ApplyPendingText()
{
    // The timer is active only between a keystroke and its pause, so this copies exactly when
    // typed text waits.
    if (FTypingPause->isActive())
        ApplyToRegion(false);
}

void TFrameOptionText::Unbind()
{
    // Stopping the timer first leaves nothing pending when SetRegionInfo calls ApplyPendingText,
    // so text typed for the outgoing region is dropped, not written to it.
    FTypingPause->stop();
    SetRegionInfo(nullptr);
}

void TFrameOptionText::SetRegionInfo(TTextRegionInfo* ARegion)
{
    // What was typed for the previous region is its own.
    ApplyPendingText();
    TBindGuard Guard(*this);
    // After clearing, any non-empty editor RTF differs from FAppliedRtf, so the next unforced
    // ApplyToRegion copies.
    FAppliedRtf.clear();
    FTrackSelection = false;
    FRegion = ARegion;
    // The editor is cleared once, on the first binding, even when that binding is null.
    if (!FBoundOnce) {
        Rich().Clear();
        FBoundOnce = true;
    }
    if (!ARegion)
        return;
    // A region with empty RTF gets a cleared editor instead of a SetRTF call with an empty string.
    if (ARegion->Rtf().isEmpty())
        Rich().Clear();
    else
        Rich().SetRTF(ARegion->Rtf());
    edtLineSpace->SetValue(ARegion->RtfLinespacing());
    edtHor->SetValue(ARegion->HorizontalDraw());
    edtVer->SetValue(ARegion->VerticalDraw());
    // 2 maps to centre, 1 to right, and anything else to left. These are the same values
    // AlignmentClick writes.
    switch (ARegion->RtfInfo()->HorzAlignment()) {
    case 2: ToolButtonCenter->setChecked(true); break;
    case 1: ToolButtonRight->setChecked(true); break;
    default: ToolButtonLeft->setChecked(true); break;
    }
    RefreshBindings();
    // A continuous region takes no alignment, so its buttons are disabled.
    const bool Aligned = !ARegion->IsContinuous();
    for (QToolButton* Button : {ToolButtonLeft, ToolButtonCenter, ToolButtonRight})
        Button->setEnabled(Aligned);
    FTrackSelection = true;
    // Tracking resumes only once the region is fully loaded, followed by one explicit refresh of
    // the toolbar.
    RefreshFromSelection();
}

void TFrameOptionText::ApplyToRegion(bool AForce)
{
    // Any copy covers text still waiting, so the pending timer is stopped before it can copy a
    // second time.
    FTypingPause->stop();
    const QString Rtf = Rich().RTF();
    // Nothing is written without a region. With a region, an unchanged RTF is skipped unless
    // AForce is set.
    if (!FRegion || (Rtf == FAppliedRtf && !AForce))
        return;
    FScratch->SetRTF(Rtf);
    FRegion->ReadColorsFromEditor(*FScratch);
    // FAppliedRtf holds the scratch document's RTF after loading, and the next comparison is made
    // against that value.
    FAppliedRtf = FScratch->RTF();
    FRegion->SetRtfLinespacing(edtLineSpace->Value());
    FRegion->UpdateFromEditor(Rich());
    // TextApplied carries the region, and it comes before the general Changed signal.
    Q_EMIT TextApplied(FRegion);
    Q_EMIT Changed();
}

void TFrameOptionText::RefreshFromSelection()
{
    TBindGuard Guard(*this);
    const QTextCharFormat Format = Rich().SelAttributes();
    ToolButtonBold->setChecked(Format.fontWeight() >= QFont::Bold);
    ToolButtonItalic->setChecked(Format.fontItalic());
    ToolButtonUnderline->setChecked(Format.fontUnderline());
    const QStringList Families = Format.fontFamilies().toStringList();
    // A selection with no font family sets the name list to an empty text.
    SelectText(cmbFontName, Families.isEmpty() ? QString() : Families.first());
    SelectText(cmbFontSize, QString::number(qRound(Format.fontPointSize())));
    // Strike-out is the marker FontColorChanged sets for a pattern or random colour. With a
    // region, the picker shows the LED colour index instead of the text colour.
    if (Format.fontStrikeOut() && FRegion) {
        cmbFontColor->SetPatternIndex(Rich().GetSelLedColorIndex());
    } else {
        const QColor Color = Format.foreground().color();
        // The colour is packed red in the low byte, then green and blue. For example, QColor(255,
        // 128, 0) becomes 0x0080FF.
        cmbFontColor->SetPlainColor(TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16)));
    }
    edtWordSpace->SetValue(Rich().WordSpace());
}

void TFrameOptionText::AlignmentClick(QToolButton* AButton)
{
    if (!Active())
        return;
    // Left writes 0, centre 2 and right 1, matching the switch in SetRegionInfo.
    Qt::Alignment Alignment = Qt::AlignLeft;
    quint8 Value = 0;
    if (AButton == ToolButtonCenter) {
        Alignment = Qt::AlignHCenter;
        Value = 2;
    } else if (AButton == ToolButtonRight) {
        Alignment = Qt::AlignRight;
        Value = 1;
    }
    // The text is one paragraph: the whole of it takes the alignment.
    const int Start = Rich().SelStart();
    const int Length = Rich().SelLength();
    Rich().SelectAll();
    Rich().SetSelParagraphAlignment(Alignment);
    Rich().Select(Start, Length);
    if (FRegion)
        FRegion->RtfInfo()->SetHorzAlignment(Value);
    ApplyToRegion(false);
}

void TFrameOptionText::StyleClick()
{
    if (!Active())
        return;
    QTextCharFormat Format;
    // All three styles are written from the buttons' states, so the selection takes the combined
    // state, not only the button clicked.
    Format.setFontWeight(ToolButtonBold->isChecked() ? QFont::Bold : QFont::Normal);
    Format.setFontItalic(ToolButtonItalic->isChecked());
    Format.setFontUnderline(ToolButtonUnderline->isChecked());
    Rich().SetSelAttributes(Format);
    ApplyToRegion(false);
}

void TFrameOptionText::FontColorChanged()
{
    if (!Active())
        return;
    const TSignLedColor Color = cmbFontColor->Color();
    QTextCharFormat Format;
    if (Color.IsPlain()) {
        // This unpacks the same byte order RefreshFromSelection packs: red in the low byte, green
        // next, blue above.
        Format.setForeground(QColor(int(Color.Color & 0xFF), int((Color.Color >> 8) & 0xFF), int((Color.Color >> 16) & 0xFF)));
        // Turning strike-out off removes the LED colour marker from the selection.
        Format.setFontStrikeOut(false);
        Rich().SetSelAttributes(Format);
        ApplyToRegion(false);
        return;
    }
    // A pattern or a random colour: the characters carry its index and the
    // strike-out marker; their text colour stays.
    Rich().SetSelLedColorIndex(quint8(std::clamp(Color.IsRandom ? 0 : Color.PatternIndex, 0, 255)));
    Format.setFontStrikeOut(true);
    Rich().SetSelAttributes(Format);
    // A random colour forces the copy, while a pattern copies only if the RTF changed.
    ApplyToRegion(Color.IsRandom != 0);
}

void TFrameOptionText::StretchChanged(bool AVertical)
{
    if (!Active() || !FRegion)
        return;
    const int Value = AVertical ? edtVer->Value() : edtHor->Value();
    // A spin value equal to the region's own, such as one just set by a binding, changes nothing.
    if (Value == (AVertical ? FRegion->VerticalDraw() : FRegion->HorizontalDraw()))
        return;
    if (AVertical)
        FRegion->SetVerticalDraw(Value);
    else
        FRegion->SetHorizontalDraw(Value);
    // ForceLayout is raised only around this forced copy and lowered right after it.
    FRegion->SetForceLayout(true);
    ApplyToRegion(true);
    FRegion->SetForceLayout(false);
}

void TFrameOptionText::Refresh()
{
    TBindGuard Guard(*this);
    // Refresh leaves the editor's text alone and only redoes the alignment enabling and the
    // bindings.
    const bool Aligned = !FRegion->IsContinuous();
    for (QToolButton* Button : {ToolButtonLeft, ToolButtonCenter, ToolButtonRight})
        Button->setEnabled(Aligned);
    RefreshBindings();
}
