/*
 * Builds the flash-text group: bold, italic and underline toggles, a colour picker, font name and
 * size lists, and a one-line text, each bound to the TFlashTextRegionInfo given to SetRegionInfo.
 * Font edits copy the region's whole TLedFontInfo, change one field and store it back with
 * SetFontInfo. The colour instead goes through SetTextColor. ColorModeChanged sets the picker to
 * the frame's colour mode and shows the region's colour again.
 */
#include "ui/options/frameoptionflashtext.h"

#include "common/text/languagehandler.h"
#include "common/text/ledfontinfo.h"
#include "common/config/systemconfighandler.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "ui/controls/ledcolorpickerbutton.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Checkable, so the button's checked state is the bound boolean.
QToolButton* StyleButton(const char* AName, const QString& AText, QWidget* AParent)
{
    auto* Button = new QToolButton(AParent);
    Button->setObjectName(QString::fromLatin1(AName));
    Button->setText(AText);
    Button->setCheckable(true);
    Button->setAutoRaise(true);
    return Button;
}

} // namespace

TFrameOptionFlashText::TFrameOptionFlashText(QWidget* AParent)
    : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionFlashText"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    FGroup = new QGroupBox(QStringLiteral("炫动字编辑"), this);
    FGroup->setObjectName(QStringLiteral("GroupBoxFlashText"));
    Outer->addWidget(FGroup);
    auto* Grid = new QGridLayout(FGroup);

    auto* Tools = new QHBoxLayout;
    FBold = StyleButton("ToolButtonBold", QStringLiteral("B"), FGroup);
    FBold->setToolTip(QStringLiteral("粗体"));
    QFont BoldFace = FBold->font();
    BoldFace.setBold(true);
    FBold->setFont(BoldFace);
    FItalic = StyleButton("ToolButtonItalic", QStringLiteral("I"), FGroup);
    FItalic->setToolTip(QStringLiteral("斜体"));
    QFont ItalicFace = FItalic->font();
    ItalicFace.setItalic(true);
    FItalic->setFont(ItalicFace);
    FUnderline = StyleButton("ToolButtonUnderline", QStringLiteral("U"), FGroup);
    FUnderline->setToolTip(QStringLiteral("下划线"));
    QFont UnderlineFace = FUnderline->font();
    UnderlineFace.setUnderline(true);
    FUnderline->setFont(UnderlineFace);
    FFontColor = new TLedColorPickerButton(FGroup);
    FFontColor->setObjectName(QStringLiteral("cmbFontColor"));
    FFontColor->setToolTip(QStringLiteral("文字颜色"));
    FFontColor->SetColorMode(0);
    FFontColor->SetFullColor(false);
    FFontColor->SetPlainColor(0x0000FF);
    for (QWidget* Tool : std::initializer_list<QWidget*>{FBold, FItalic, FUnderline, FFontColor})
        Tools->addWidget(Tool);
    Tools->addStretch(1);

    FFontName = new QComboBox(FGroup);
    FFontName->setObjectName(QStringLiteral("cmbFontName"));
    FFontName->addItems(QFontDatabase::families());
    // QComboBox::findText gives −1 when the default font is missing, and index −1 leaves the list
    // with no selection.
    FFontName->setCurrentIndex(FFontName->findText(GLanguageHandler()->GetDefaultFontName()));
    FFontName->setMinimumContentsLength(10);
    FFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FFontSize = new QComboBox(FGroup);
    FFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    // Item index = size − 5. For example, a maximum of 72 gives 68 items, and no items at all if
    // the maximum is below 5.
    for (int Size = 5; Size <= TSystemConfigHandler::GetMaxFontSize(); ++Size)
        FFontSize->addItem(QString::number(Size));
    FFontSize->setCurrentIndex(FFontSize->findText(QString::number(GLanguageHandler()->GetDefaultFontSize())));

    FText = new QLineEdit(FGroup);
    FText->setObjectName(QStringLiteral("edtFlashText"));
    // QLineEdit limits typing to this length and also cuts longer text given through setText.
    FText->setMaxLength(MaxTextLength);

    auto* FontLabel = new QLabel(QStringLiteral("字体："), FGroup);
    FontLabel->setObjectName(QStringLiteral("LabelFontName"));
    auto* SizeLabel = new QLabel(QStringLiteral("字号："), FGroup);
    SizeLabel->setObjectName(QStringLiteral("LabelFontSize"));
    auto* TextLabel = new QLabel(QStringLiteral("文字："), FGroup);
    TextLabel->setObjectName(QStringLiteral("LabelFlashText"));
    Grid->addLayout(Tools, 0, 0, 1, 4);
    Grid->addWidget(FontLabel, 1, 0);
    Grid->addWidget(FFontName, 1, 1);
    Grid->addWidget(SizeLabel, 1, 2);
    Grid->addWidget(FFontSize, 1, 3);
    Grid->addWidget(TextLabel, 2, 0);
    Grid->addWidget(FText, 2, 1, 1, 3);
    Grid->setRowStretch(3, 1);

    // Each style button its flag of the region's font.
    for (auto [Button, Member] : {std::pair{FBold, &TLedFontInfo::Bold}, std::pair{FItalic, &TLedFontInfo::Italic},
                                  std::pair{FUnderline, &TLedFontInfo::Underline}}) {
        // A named copy: clang 14 cannot capture a structured binding.
        const auto Flag = Member;
        // Any nonzero flag counts as on. The setter copies the whole font info, so only this one
        // flag changes.
        Bind(Button, [this, Flag] { return FRegion->FontInfo().*Flag != 0; }, [this, Flag](bool AOn) {
            TLedFontInfo Info = FRegion->FontInfo();
            Info.*Flag = AOn;
            FRegion->SetFontInfo(Info);
        });
    }
    BindText(FFontName, [this] { return FRegion->FontInfo().Name; }, [this](const QString& AName) {
        TLedFontInfo Info = FRegion->FontInfo();
        // Names longer than MaxNameLength characters are cut to that length before they are
        // stored.
        Info.Name = AName.left(TLedFontInfo::MaxNameLength);
        FRegion->SetFontInfo(Info);
    });
    BindText(FFontSize, [this] { return QString::number(FRegion->FontInfo().Size); }, [this](const QString& ASize) {
        TLedFontInfo Info = FRegion->FontInfo();
        // QString::toInt gives 0 for text that is not a number.
        Info.Size = ASize.toInt();
        FRegion->SetFontInfo(Info);
    });
    // A random colour is drawn anew on every pick: picking it again is a change.
    Bind(
        FFontColor, [this] { return FRegion->FontInfo().Color; },
        [this](const TSignLedColor& AColor) { FRegion->SetTextColor(AColor, true); }, true);
    Bind(FText, [this] { return FRegion->Text(); }, [this](const QString& AText) { FRegion->SetText(AText); });
}

const void* TFrameOptionFlashText::BoundObject() const
{
    // Casting to TRegionInfo first makes the returned address that of the TRegionInfo base. That
    // address differs from the derived pointer whenever the base is not at offset zero.
    return static_cast<const TRegionInfo*>(FRegion);
}

void TFrameOptionFlashText::SetRegionInfo(TFlashTextRegionInfo* ARegion)
{
    FRegion = ARegion;
    RefreshBindings();
}

void TFrameOptionFlashText::ColorModeChanged()
{
    // The picker follows the frame's colour mode and grey flag. It is only shown the region's
    // colour again when a region is bound.
    FFontColor->SetColorMode(ColorMode());
    FFontColor->SetFullColor(ColorGrayed() != 0);
    if (FRegion) {
        const TBindGuard Guard(*this);
        FFontColor->SetColor(FRegion->FontInfo().Color);
    }
}
