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
    FFontName->setCurrentIndex(FFontName->findText(GLanguageHandler()->GetDefaultFontName()));
    FFontName->setMinimumContentsLength(10);
    FFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FFontSize = new QComboBox(FGroup);
    FFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    for (int Size = 5; Size <= TSystemConfigHandler::GetMaxFontSize(); ++Size)
        FFontSize->addItem(QString::number(Size));
    FFontSize->setCurrentIndex(FFontSize->findText(QString::number(GLanguageHandler()->GetDefaultFontSize())));

    FText = new QLineEdit(FGroup);
    FText->setObjectName(QStringLiteral("edtFlashText"));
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

    for (QToolButton* Button : {FBold, FItalic, FUnderline})
        connect(Button, &QToolButton::clicked, this, &TFrameOptionFlashText::StyleClicked);
    connect(FFontName, &QComboBox::currentIndexChanged, this, &TFrameOptionFlashText::FontNameChanged);
    connect(FFontSize, &QComboBox::currentIndexChanged, this, &TFrameOptionFlashText::FontSizeChanged);
    connect(FFontColor, &TLedColorPickerButton::Changed, this, &TFrameOptionFlashText::FontColorChanged);
    connect(FText, &QLineEdit::textChanged, this, &TFrameOptionFlashText::TextChanged);
}

const void* TFrameOptionFlashText::BoundObject() const
{
    return static_cast<const TRegionInfo*>(FRegion);
}

void TFrameOptionFlashText::Refresh()
{
    if (FRegion)
        ShowRegion();
}

void TFrameOptionFlashText::SetRegionInfo(TFlashTextRegionInfo* ARegion)
{
    FRegion = ARegion;
    if (FRegion)
        ShowRegion();
}

void TFrameOptionFlashText::ShowRegion()
{
    const TBindGuard Guard(*this);
    if (FText->text() != FRegion->Text())
        FText->setText(FRegion->Text());
    const TFont& Font = FRegion->Font();
    FBold->setChecked(Font.Bold);
    FItalic->setChecked(Font.Italic);
    FUnderline->setChecked(Font.Underline);
    FFontName->setCurrentIndex(FFontName->findText(Font.Name));
    FFontSize->setCurrentIndex(FFontSize->findText(QString::number(FRegion->FontInfo().Size)));
    FFontColor->SetColor(FRegion->FontInfo().Color);
}

void TFrameOptionFlashText::ColorModeChanged()
{
    FFontColor->SetColorMode(ColorMode());
    FFontColor->SetFullColor(ColorGrayed() != 0);
    if (FRegion) {
        const TBindGuard Guard(*this);
        FFontColor->SetColor(FRegion->FontInfo().Color);
    }
}

bool TFrameOptionFlashText::CanWrite() const
{
    return Active() && FRegion;
}

void TFrameOptionFlashText::StyleClicked()
{
    if (!CanWrite())
        return;
    TLedFontInfo Info = FRegion->FontInfo();
    const quint8 Bold = FBold->isChecked(), Italic = FItalic->isChecked(), Underline = FUnderline->isChecked();
    if (Info.Bold == Bold && Info.Italic == Italic && Info.Underline == Underline)
        return;
    Info.Bold = Bold;
    Info.Italic = Italic;
    Info.Underline = Underline;
    FRegion->SetFontInfo(Info);
    Q_EMIT Changed();
}

void TFrameOptionFlashText::FontNameChanged()
{
    if (!CanWrite() || FFontName->currentIndex() < 0)
        return;
    TLedFontInfo Info = FRegion->FontInfo();
    if (Info.Name == FFontName->currentText())
        return;
    Info.Name = FFontName->currentText().left(TLedFontInfo::MaxNameLength);
    FRegion->SetFontInfo(Info);
    Q_EMIT Changed();
}

void TFrameOptionFlashText::FontSizeChanged()
{
    if (!CanWrite() || FFontSize->currentIndex() < 0)
        return;
    TLedFontInfo Info = FRegion->FontInfo();
    const int Size = FFontSize->currentText().toInt();
    if (Info.Size == Size)
        return;
    Info.Size = Size;
    FRegion->SetFontInfo(Info);
    Q_EMIT Changed();
}

void TFrameOptionFlashText::FontColorChanged()
{
    if (!CanWrite())
        return;
    const TSignLedColor& Color = FFontColor->Color();
    // A random colour is drawn anew on every pick, so picking it again is a change.
    if (!Color.IsRandom && TSignLedColor::Equals(Color, FRegion->FontInfo().Color))
        return;
    FRegion->SetTextColor(Color, true);
    Q_EMIT Changed();
}

void TFrameOptionFlashText::TextChanged()
{
    if (!CanWrite() || FText->text() == FRegion->Text())
        return;
    FRegion->SetText(FText->text());
    Q_EMIT Changed();
}
