// The colour controls: the LED colour picker with its drop-down, the plain
// colour combo box and the flash-border list.
#include "common/colour/ledcolorpicker.h"
#include "render/pictures/resourcehelper.h"
#include "ui/controls/colorpanel.h"
#include "ui/controls/dialogcolorpicker.h"
#include "ui/controls/dialogledcolorpicker.h"
#include "ui/controls/flashbordercombobox.h"
#include "ui/controls/ledcolorpanel.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/controls/signcolorcombobox.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <map>

namespace
{

// TextToColor reads RGB texts, spaces around the numbers included, and colour names in any case
// ("clred") into a value with red in the low byte, green in the next and blue in the third; an
// unknown name or empty text gives 0. For example, RGB(12,34,56) is 12 + 8704 + 3670016 = 3678732.
TEST(SignColorComboBox, TextToColorReadsRgbTextsAndColourNames)
{
    const std::pair<const char*, TColor> Cases[] = {
        {"RGB(12,34,56)", 12u + 34u * 256u + 56u * 65536u},
        {"RGB( 7 ,8,9)", 7u + 8u * 256u + 9u * 65536u},
        {"clTeal", 0x808000u},
        {"clred", 0x0000FFu},
        {"clLime", 0x00FF00u},
        {"clNoSuchColour", 0u},
        {"", 0u},
    };
    for (const auto& [Text, Color] : Cases)
        EXPECT_EQ(TSignColorComboBox::TextToColor(QString::fromLatin1(Text)), Color) << Text;
}

// A colour held by no item is added as an RGB text item and selected; asking for it again selects
// that item instead of adding a second one. With no current item, the box reads back NoColor.
TEST(SignColorComboBox, SelectingAMissingColourAddsItsRgbItemOnce)
{
    QWidget Form;
    auto* Box = new TSignColorComboBox(&Form);
    Box->SetColorMode(2);
    const int Before = Box->count();
    // 86 + 52*256 + 18*65536, which the box names RGB(86,52,18).
    const TColor Brown = 86u + 52u * 256u + 18u * 65536u;
    Box->SetSelectedColor(Brown);
    ASSERT_EQ(Box->count(), Before + 1);
    EXPECT_EQ(Box->currentText(), QStringLiteral("RGB(86,52,18)"));
    // Moving off the added item first means the second SetSelectedColor has to find the item
    // again, not just keep the current one.
    Box->setCurrentIndex(0);
    Box->SetSelectedColor(Brown);
    EXPECT_EQ(Box->count(), Before + 1);
    EXPECT_EQ(Box->SelectedColor(), Brown);
    Box->setCurrentIndex(-1);
    EXPECT_EQ(Box->SelectedColor(), TSignColorComboBox::NoColor);
}

// The items follow the colour mode: three in mode 1, eight in mode 2 and red alone in mode 0. Mode
// 2 with full colour 2 lists red alone and picks through the drop-down (PopupMode), and white-only
// lists white alone. Every case starts on index 0.
TEST(SignColorComboBox, ItemsFollowTheColourMode)
{
    struct TCase
    {
        quint8 Mode, Full;
        bool WhiteOnly;
        QStringList Items;
        bool PopupMode;
    };
    const TCase Cases[] = {
        {1, 0, false, {"clRed", "clYellow", "clLime"}, false},
        {2, 0, false, {"clRed", "clLime", "clBlue", "clYellow", "clPurple", "clTeal", "clWhite", "clBlack"}, false},
        {2, 2, false, {"clRed"}, true},
        {0, 0, false, {"clRed"}, false},
        {2, 2, true, {"clWhite"}, true},
    };
    for (const TCase& Case : Cases) {
        TSignColorComboBox Box;
        // White-only is set by itself on a fresh box, without SetColorMode or SetFullColor.
        if (Case.WhiteOnly) {
            Box.SetWhiteOnly(true);
        } else {
            Box.SetColorMode(Case.Mode);
            Box.SetFullColor(Case.Full);
        }
        QStringList Items;
        for (int I = 0; I < Box.count(); ++I)
            Items << Box.itemText(I);
        EXPECT_EQ(Items, Case.Items) << int(Case.Mode) << " " << int(Case.Full);
        EXPECT_EQ(Box.currentIndex(), 0);
        EXPECT_EQ(Box.PopupMode(), Case.PopupMode);
    }
}

// A box with no window shows no drop-down. In a window, the drop-down opens with its left edge at
// the box's left and its bottom edge on the box's top.
TEST(SignColorComboBox, FullColourOpensTheDropDownAboveOnlyInAWindow)
{
    TSignColorComboBox Alone;
    Alone.SetColorMode(2);
    Alone.SetFullColor(2);
    Alone.showPopup();
    EXPECT_FALSE(Alone.Popup()->isVisible());

    QWidget Form;
    Form.setGeometry(100, 300, 300, 200);
    auto* Box = new TSignColorComboBox(&Form);
    Box->move(10, 100);
    Box->SetColorMode(2);
    Box->SetFullColor(2);
    Form.show();
    Box->showPopup();
    ASSERT_TRUE(Box->Popup()->isVisible());
    const QPoint Top = Box->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Box->Popup()->x(), Top.x());
    EXPECT_EQ(Box->Popup()->y() + Box->Popup()->height(), Top.y());
    // A swatch click picks its colour: the text is added and selected.
    int Changes = 0;
    QObject::connect(Box, &TSignColorComboBox::Changed, [&Changes] { ++Changes; });
    // Emitting Clicked picks swatch 1 without a mouse event. Changed must fire exactly once, and
    // the drop-down closes.
    Q_EMIT Box->Popup()->ColorPanels()[1]->Clicked(Box->Popup()->ColorPanels()[1]);
    EXPECT_EQ(Box->SelectedColor(), TDialogColorPicker::SwatchColor(1));
    EXPECT_EQ(Box->currentText(), QStringLiteral("RGB(153,51,0)"));
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Box->Popup()->isVisible());
}

// Picker has Form as its parent, so it is freed with Form at the end of each test.
class LedColorPickerButton : public ::testing::Test
{
protected:
    QWidget Form;
    TLedColorPickerButton* Picker = new TLedColorPickerButton(&Form);
};

// The picker keeps only what the mode can show. In mode 1 a pattern index gives a bitmap and
// selects that swatch. Mode 0 turns a pattern or random colour into a plain one, keeping its RGB.
// Mode 2 keeps random, shown by pattern swatch 0, and an index with no pattern falls back to
// random.
TEST_F(LedColorPickerButton, KeepsOnlyWhatThePaletteCanShow)
{
    Picker->SetColorMode(1);
    Picker->SetPatternIndex(3);
    EXPECT_TRUE(Picker->Color().HasBitmap());
    EXPECT_EQ(Picker->Color().PatternIndex, 3);
    EXPECT_TRUE(Picker->Popup()->PatternPanels()[3]->Selected());
    const TSignLedColor Pattern = Picker->Color();

    // Single colour has no patterns: the same colour becomes plain.
    Picker->SetColorMode(0);
    Picker->SetColor(Pattern);
    EXPECT_TRUE(Picker->Color().IsPlain());

    TSignLedColor Random;
    Random.IsRandom = 1;
    Random.Color = 0x00FF00;
    Picker->SetColor(Random);
    EXPECT_TRUE(Picker->Color().IsPlain());
    EXPECT_EQ(Picker->Color().Color, 0x00FF00u);

    Picker->SetColorMode(2);
    Picker->SetColor(Random);
    EXPECT_TRUE(Picker->Color().IsRandom);
    EXPECT_TRUE(Picker->Popup()->PatternPanels()[0]->Selected());
    Picker->SetPatternIndex(999); // no such pattern: random
    EXPECT_TRUE(Picker->Color().IsRandom);
}

// Each case sets the mode, then the full-colour flag, and checks the drop-down's swatch counts,
// width and extra panel. Modes 0 and 255 give 2 colours, no patterns and width 36, even with full
// colour on. Modes 1 and 2 give 21 patterns at width 144. Full colour in mode 2 gives 40 colours,
// 17 patterns and the extra panel.
TEST_F(LedColorPickerButton, PaletteLayoutByColourMode)
{
    struct TCase
    {
        quint8 Mode;
        bool Full;
        size_t Colors, Patterns;
        int Width;
        bool More;
    };
    const TCase Cases[] = {
        {0, false, 2, 0, 36, false},
        {255, true, 2, 0, 36, false},
        {1, false, 4, 21, 144, false},
        {2, false, 8, 21, 144, false},
        {2, true, 40, 17, 144, true},
    };
    for (const TCase& Case : Cases) {
        Picker->SetColorMode(Case.Mode);
        Picker->SetFullColor(Case.Full);
        const TDialogLedColorPicker* Popup = Picker->Popup();
        EXPECT_EQ(Popup->ColorPanels().size(), Case.Colors) << int(Case.Mode);
        EXPECT_EQ(Popup->PatternPanels().size(), Case.Patterns) << int(Case.Mode);
        EXPECT_EQ(Popup->width(), Case.Width) << int(Case.Mode);
        EXPECT_EQ(!Popup->PanelMoreColor()->isHidden(), Case.More) << int(Case.Mode);
        // After every relayout, the first colour swatch is the selected one.
        EXPECT_TRUE(Popup->ColorPanels().front()->Selected());
    }
    // Dual colour: 21 pattern swatches in rows of 8, 8 and 5.
    Picker->SetColorMode(1);
    Picker->SetFullColor(false);
    // Swatches are counted by their y. Rows sit 18 pixels apart, so the 21 patterns fill rows at
    // 0, 18 and 36.
    std::map<int, int> Rows;
    for (const TLedColorPanel* Panel : Picker->Popup()->PatternPanels())
        ++Rows[Panel->y()];
    EXPECT_EQ(Rows, (std::map<int, int>{{0, 8}, {18, 8}, {36, 5}}));
}

// Each pick, a colour swatch and then pattern 5, sets the colour and fires Changed, so the count
// reaches 2. The pattern's bitmap must match the one loaded for index 5 in mode 2.
TEST_F(LedColorPickerButton, PickInTheDropDownSetsTheColourAndTellsTheOwner)
{
    Picker->SetColorMode(2);
    int Changes = 0;
    QObject::connect(Picker, &TLedColorPickerButton::Changed, [&Changes] { ++Changes; });
    TLedColorPanel* Green = Picker->Popup()->ColorPanels()[1];
    Q_EMIT Green->Clicked(Green);
    EXPECT_EQ(Picker->Color().Color, Green->Color());
    EXPECT_FALSE(Picker->Popup()->LastPickWasPattern());
    TLedColorPanel* Pattern = Picker->Popup()->PatternPanels()[5];
    Q_EMIT Pattern->Clicked(Pattern);
    EXPECT_TRUE(Picker->Popup()->LastPickWasPattern());
    EXPECT_EQ(Picker->Color().PatternIndex, 5);
    EXPECT_TRUE(IsSameBitmap(Picker->Color().Bitmap, TLedColorPicker::LoadPatternBitmap(5, 2, 0)));
    EXPECT_EQ(Changes, 2);
}

// With the window in the bottom-right corner of the work area, the drop-down opens with its right
// edge on the picker's left. It is pushed up until its bottom meets the work area's bottom.
TEST_F(LedColorPickerButton, DropDownNearTheBottomRightOpensLeftOfThePicker)
{
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    Picker->SetColorMode(2);
    Picker->SetFullColor(true);
    Form.setGeometry(Work.right() - 60, Work.bottom() - 40, 60, 40);
    Picker->move(0, 0);
    Form.show();
    Picker->TogglePopup();
    const TDialogLedColorPicker* Popup = Picker->Popup();
    ASSERT_TRUE(Popup->isVisible());
    const QPoint P = Picker->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Popup->x(), P.x() - Popup->width());
    // bottom() is the last row inside the work area, so bottom() + 1 is where a widget ending on
    // that row stops.
    EXPECT_EQ(Popup->y() + Popup->height(), Work.bottom() + 1);
    Picker->TogglePopup();
    EXPECT_FALSE(Popup->isVisible());

    // A picker with no parent never shows its drop-down.
    TLedColorPickerButton Alone;
    Alone.TogglePopup();
    EXPECT_FALSE(Alone.Popup()->isVisible());
}

// An index past a family's count (43 in family 3, 22 in family 4) or below 0 gives an empty name.
// Families 0 and 9 give the same name as family 4 at index 0.
TEST(FlashBorderComboBox, ResourceNamesAndThicknessItems)
{
    const std::tuple<int, int, const char*> Names[] = {
        {3, 43, ""}, {4, 22, ""}, {1, 60, "wb1_8_60"}, {0, 0, "wb4_1_0"},
        {9, 0, "wb4_1_0"}, {1, 0, "wb1_1_0"}, {4, 21, "wb4_6_21"}, {2, -1, ""},
    };
    for (const auto& [Family, Index, Name] : Names)
        EXPECT_EQ(TFlashBorderComboBox::GetResourceName(Family, Index), QString::fromLatin1(Name))
            << Family << "," << Index;

    // A default box holds 61 items with texts from 1 to 8, counted per text. SetFamily sets the
    // count to 61 for family 2, 43 for family 3 and 22 for families 4 and 7, and selects the first
    // item each time.
    TFlashBorderComboBox Box;
    std::map<QString, int> Counts;
    for (int I = 0; I < Box.count(); ++I)
        ++Counts[Box.itemText(I)];
    EXPECT_EQ(Box.count(), 61);
    EXPECT_EQ(Counts, (std::map<QString, int>{{"1", 8}, {"2", 10}, {"3", 12}, {"4", 11},
                                              {"5", 5}, {"6", 5}, {"7", 5}, {"8", 5}}));
    const std::pair<quint8, int> Families[] = {{2, 61}, {3, 43}, {4, 22}, {7, 22}};
    for (const auto& [Family, Count] : Families) {
        Box.SetFamily(Family);
        EXPECT_EQ(Box.count(), Count) << int(Family);
        EXPECT_EQ(Box.currentIndex(), 0);
    }

    // Bitmaps load once the built-in pictures are installed. Index 42 is the last of family 3's 43
    // items, so index 43 gives a null image, matching its empty name.
    InstallBuiltInPictures();
    EXPECT_FALSE(TFlashBorderComboBox::LoadBorderBitmap(3, 42).isNull());
    EXPECT_TRUE(TFlashBorderComboBox::LoadBorderBitmap(3, 43).isNull());
}

} // namespace
