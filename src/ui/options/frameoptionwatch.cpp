/*
 * Builds the option frame of a dial region and ties its controls to the bound TWatchRegionInfo.
 * The constructor adds a face group with one width-and-colour row per TLine, a numeral group, and
 * shift buttons inside the inherited fixed-text group, then lays these out beside the inherited
 * groups. Row bindings go through Line and SetLine, which map a TLine to the region's matching
 * getter and setter. Every binding reads FRegion at each call, so SetRegionInfo only swaps the
 * pointer and refreshes.
 */
#include "ui/options/frameoptionwatch.h"

#include "model/regionkinds/watchregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/optionwidgets.h"
#include "ui/controls/signspinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace OptionWidgets;

TFrameOptionWatch::TFrameOptionWatch(QWidget* AParent) : TFrameOptionTimer(AParent)
{
    setObjectName(QStringLiteral("frmOptionWatch"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxWatch"), QStringLiteral("表盘属性"));
    auto* Grid = new QGridLayout(Box);
    cmbStyle = List(Box, QStringLiteral("cmbStyle"),
                    {QStringLiteral("传统"), QStringLiteral("方形"), QStringLiteral("椭圆"), QStringLiteral("菱形"),
                     QStringLiteral("风车")});
    Grid->addWidget(Label(Box, QStringLiteral("LabelStyle"), QStringLiteral("表盘样式")), 0, 0);
    Grid->addWidget(cmbStyle, 0, 1, 1, 2);

    struct TRow
    {
        const char* Name;
        const char16_t* Caption;
        int Max;
    };
    static const TRow Rows[LineCount] = {{"HourTick", u"整点属性", 9}, {"369Tick", u"3.6.9点属性", 9},
                                         {"MinuteTick", u"分点属性", 1}, {"HourLine", u"时针", 9},
                                         {"MinuteLine", u"分针", 9},     {"SecondLine", u"秒针", 9}};
    for (int I = 0; I < LineCount; ++I) {
        const QString Name = QLatin1String(Rows[I].Name);
        auto* Width = new TSignSpinEdit(Box);
        Width->setObjectName(QStringLiteral("edt") + Name + QStringLiteral("Width"));
        Width->SetMin(0);
        Width->SetMax(Rows[I].Max);
        edtWidths[size_t(I)] = Width;
        TSignColorComboBox* Color = ColorCombo(Box, QStringLiteral("cmb") + Name + QStringLiteral("Color"));
        cmbColors[size_t(I)] = Color;
        Grid->addWidget(Label(Box, QStringLiteral("Label") + Name, QString::fromUtf16(Rows[I].Caption)), I + 1, 0);
        Grid->addWidget(Width, I + 1, 1);
        Grid->addWidget(Color, I + 1, 2);
        // Each setter copies the whole current style, changes one field and writes the style back.
        // Editing the width therefore keeps the colour: a second hand of width 2 set to 3 is
        // stored as width 3 with its old colour.
        const TLine Row = TLine(I);
        Bind(Width, [this, Row] { return int(Line(Row).Width); }, [this, Row](int AWidth) {
            TWatchLineStyle Value = Line(Row);
            Value.Width = AWidth;
            SetLine(Row, Value);
        });
        Bind(Color, [this, Row] { return Line(Row).Color; }, [this, Row](TColor AColor) {
            TWatchLineStyle Value = Line(Row);
            Value.Color = AColor;
            SetLine(Row, Value);
        });
    }

    QGroupBox* Digits = Group(this, QStringLiteral("GroupBoxDigital"), QStringLiteral("数字"));
    auto* DigitGrid = new QGridLayout(Digits);
    chkShowDigital = Check(Digits, QStringLiteral("chkShowDigital"), QStringLiteral("显示数字"));
    cbbDigitalStyle = List(Digits, QStringLiteral("cbbDigitalStyle"), {QStringLiteral("数字"), QStringLiteral("罗马数字")});
    cbbDigitalFont = List(Digits, QStringLiteral("cbbDigitalFont"), {});
    FillFontNames(cbbDigitalFont);
    cbbDigitalFont->setMinimumContentsLength(10);
    cbbDigitalFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbDigitalFontSize = List(Digits, QStringLiteral("cbbDigitalFontSize"), Numbers(5, 20));
    cbbHandStyle = List(Digits, QStringLiteral("cbbHandStyle"), {QStringLiteral("传统"), QStringLiteral("矩形")});
    DigitGrid->addWidget(chkShowDigital, 0, 0);
    DigitGrid->addWidget(Label(Digits, QStringLiteral("lblDigitalStyle"), QStringLiteral("数字样式")), 0, 1);
    DigitGrid->addWidget(cbbDigitalStyle, 0, 2);
    DigitGrid->addWidget(cbbDigitalFont, 1, 0, 1, 2);
    DigitGrid->addWidget(cbbDigitalFontSize, 1, 2);
    DigitGrid->addWidget(Label(Digits, QStringLiteral("LabelHandStyle"), QStringLiteral("表针样式")), 2, 0, 1, 2);
    DigitGrid->addWidget(cbbHandStyle, 2, 2);

    // The fixed text's shift buttons sit in its group.
    auto* Moves = new QHBoxLayout;
    // GroupBoxText must already exist here with a QGridLayout as its layout, as
    // CreateFixedTextGroups makes it. The static_cast below relies on that layout type when it
    // adds the button row at row 2.
    btnTextLeft = Button(GroupBoxText, QStringLiteral("btnTextLeft"), QStringLiteral("←"), QStringLiteral("左移"));
    btnTextUp = Button(GroupBoxText, QStringLiteral("btnTextUp"), QStringLiteral("↑"), QStringLiteral("上移"));
    btnTextRight = Button(GroupBoxText, QStringLiteral("btnTextRight"), QStringLiteral("→"), QStringLiteral("右移"));
    btnTextDown = Button(GroupBoxText, QStringLiteral("btnTextDown"), QStringLiteral("↓"), QStringLiteral("下移"));
    btnTextCenter = Button(GroupBoxText, QStringLiteral("btnTextCenter"), QStringLiteral("+"), QStringLiteral("居中"));
    // Side counts the buttons in list order: 0 left, 1 up, 2 right, 3 down, which is the index
    // order ShiftText uses. The centre button, 4, gets no shift handler and is connected
    // separately. For example, the right arrow passes 2, so TextRight grows by 1.
    int Side = 0;
    for (QPushButton* Move : {btnTextLeft, btnTextUp, btnTextRight, btnTextDown, btnTextCenter}) {
        Move->setFixedWidth(28);
        Moves->addWidget(Move);
        if (Move != btnTextCenter)
            connect(Move, &QPushButton::clicked, this, [this, Side] { ShiftText(Side); });
        ++Side;
    }
    Moves->addStretch();
    static_cast<QGridLayout*>(GroupBoxText->layout())->addLayout(Moves, 2, 0, 1, 2);

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Middle = new QVBoxLayout;
    Middle->addWidget(Digits);
    Middle->addWidget(GroupBoxDelt);
    auto* Right = new QVBoxLayout;
    Right->addWidget(GroupBoxText);
    Right->addWidget(GroupBoxFont);
    Layout->addWidget(Box);
    Layout->addLayout(Middle);
    Layout->addLayout(Right);
    FixSpinEdits(this);

    using T = TWatchRegionInfo;
    // These overloads take FRegion by reference, so their getter and setter reach whichever region
    // is bound at the time of each call.
    Bind(cmbStyle, FRegion, &T::Style, &T::SetStyle);
    Bind(chkShowDigital, FRegion, &T::IsShowDigital, &T::SetIsShowDigital);
    Bind(cbbDigitalStyle, FRegion, &T::InnerDigitalStyle, &T::SetInnerDigitalStyle);
    // The numerals' face and size, each into the region's numeral font.
    BindText(cbbDigitalFont, [this] { return FRegion->DigitalFont().Name; }, [this](const QString& AName) {
        TFont Font = FRegion->DigitalFont();
        Font.Name = AName;
        FRegion->SetDigitalFont(Font);
    });
    // The size is shown as the text of its number and matched against the listed sizes. The chosen
    // text is turned back into a number with toInt, which gives 0 for text that is not a number.
    BindText(cbbDigitalFontSize, [this] { return QString::number(FRegion->DigitalFont().Size); },
             [this](const QString& ASize) {
                 TFont Font = FRegion->DigitalFont();
                 Font.Size = ASize.toInt();
                 FRegion->SetDigitalFont(Font);
             });
    Bind(cbbHandStyle, FRegion, &T::HandStyle, &T::SetHandStyle);
    // This is a plain connection, not a binding, so it also runs when a refresh checks or clears
    // the box. That keeps the numeral controls' enabled state in step with the region being shown.
    connect(chkShowDigital, &QCheckBox::toggled, this, &TFrameOptionWatch::ApplyDigitalEnabling);
    connect(btnTextCenter, &QPushButton::clicked, this, [this] {
        if (CanWrite())
            FRegion->SetTextRect(0, 0, 0, 0);
    });
    ApplyDigitalEnabling();
    EnableTextControls(false);
}

TTimerRegionInfo* TFrameOptionWatch::TimerRegion() const
{
    return FRegion;
}

void TFrameOptionWatch::EnableTextControls(bool AOn)
{
    TFrameOptionFixedText::EnableTextControls(AOn);
    // The buttons stay null until the constructor has made them, so an earlier call switches only
    // the inherited controls.
    for (QPushButton* Move : {btnTextLeft, btnTextUp, btnTextRight, btnTextDown, btnTextCenter})
        if (Move)
            Move->setEnabled(AOn);
}

void TFrameOptionWatch::SetRegionInfo(TWatchRegionInfo* ARegion)
{
    // RefreshBindings does nothing when ARegion is null, so unbinding leaves the controls showing
    // their last values.
    FRegion = ARegion;
    RefreshBindings();
}

const TWatchLineStyle& TFrameOptionWatch::Line(TLine ALine) const
{
    switch (ALine) {
    case HourTick: return FRegion->HourTick();
    case Tick369: return FRegion->Tick369();
    case MinuteTick: return FRegion->MinuteTick();
    case HourHand: return FRegion->HourHand();
    case MinuteHand: return FRegion->MinuteHand();
    default: return FRegion->SecondHand();
    }
}

void TFrameOptionWatch::SetLine(TLine ALine, const TWatchLineStyle& AValue)
{
    switch (ALine) {
    case HourTick: FRegion->SetHourTick(AValue); break;
    case Tick369: FRegion->Set369Tick(AValue); break;
    case MinuteTick: FRegion->SetMinuteTick(AValue); break;
    case HourHand: FRegion->SetHourHand(AValue); break;
    case MinuteHand: FRegion->SetMinuteHand(AValue); break;
    default: FRegion->SetSecondHand(AValue); break;
    }
}

void TFrameOptionWatch::ApplyDigitalEnabling()
{
    const bool On = chkShowDigital->isChecked();
    for (QWidget* Control : std::initializer_list<QWidget*>{cbbDigitalStyle, cbbDigitalFont, cbbDigitalFontSize})
        Control->setEnabled(On);
    // The style caption is not kept in a member, so it is found by its object name. findChild
    // searches all descendants, and a caption that is not found is skipped.
    if (QWidget* Caption = findChild<QWidget*>(QStringLiteral("lblDigitalStyle")))
        Caption->setEnabled(On);
}

void TFrameOptionWatch::ShiftText(int ASide)
{
    // ASide must be 0 to 3, and the constructor passes only those values.
    if (!CanWrite())
        return;
    // Example: shifting up a text with sides 0, 5, 0, 0 adds 1 at index 1 and writes 0, 6, 0, 0.
    qint32 Sides[4] = {FRegion->TextLeft(), FRegion->TextTop(), FRegion->TextRight(), FRegion->TextBottom()};
    ++Sides[ASide];
    FRegion->SetTextRect(Sides[0], Sides[1], Sides[2], Sides[3]);
}
