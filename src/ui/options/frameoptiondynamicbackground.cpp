/*
 * Builds the dynamic-background group for a TProgramInfo, with an enable box, three mode buttons,
 * a style list and a speed list, plus two dialogs created once and reused. The enable box, style
 * and speed are bound through Bind. The mode buttons are not bound: their click handlers write the
 * mode, and ShowMode reads it back into the buttons. The custom and slideshow handlers load their
 * dialog from the program, write back only on acceptance, and then re-show the program's actual
 * mode. ApplyEnabling greys everything but the enable box while it is off, and allows the style
 * list only in the classic mode.
 */
#include "ui/options/frameoptiondynamicbackground.h"

#include "common/text/languagehandler.h"
#include "model/program/programinfo.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/options/dlgdynamicbackground.h"
#include "ui/options/dlgdynamicbackgroundimages.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>

using namespace OptionWidgets;

namespace {

// The speeds 1 (fastest) to 20 (slowest), as the main window writes them.
QStringList SpeedItems()
{
    // Item index 0 is speed 1 and index 19 is speed 20. The speed binding below converts by index,
    // so the notes appended to these two texts never reach the stored value.
    QStringList Items = Numbers(1, 20);
    TLanguageHandler* Texts = GLanguageHandler();
    Items.first() += Texts->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MaxSpeedNote"),
                                    QStringLiteral("(最快)"));
    Items.last() += Texts->GetText(QStringLiteral("TMainForm"), QStringLiteral("Messages.MinSpeedNote"),
                                   QStringLiteral("(最慢)"));
    return Items;
}

// The highlight shown when the user asks for the dynamic background: a lit
// lamp.
QPixmap HighlightPicture()
{
    // The circle is inset by 1.5 on each side, spanning 1.5 to 14.5. The 1.5-wide pen then reaches
    // from 0.75 to 15.25 and stays inside the 16-pixel picture.
    constexpr int Size = 16;
    QPixmap Picture(Size, Size);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QColor(0xE0, 0x70, 0x00), 1.5));
    Painter.setBrush(QColor(0xFF, 0xD0, 0x20));
    Painter.drawEllipse(QRectF(1.5, 1.5, Size - 3, Size - 3));
    return Picture;
}

} // namespace

TFrameOptionDynamicBackground::TFrameOptionDynamicBackground(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionDynamicBackground"));
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxDynamicBackground"), QStringLiteral("动态背景"));
    Outer->addWidget(Box);
    auto* Grid = new QGridLayout(Box);
    chkEnabledDynamicBackground =
        Check(Box, QStringLiteral("chkEnabledDynamicBackground"), QStringLiteral("使用动态背景"));
    cmbDynamicBackgroundStyle =
        List(Box, QStringLiteral("cmbDynamicBackgroundStyle"),
             {QStringLiteral("圆环"), QStringLiteral("五角星"), QStringLiteral("满天星"), QStringLiteral("雪花"),
              QStringLiteral("左右箭头"), QStringLiteral("竖条侧移"), QStringLiteral("竖条对移"), QStringLiteral("菱形"),
              QStringLiteral("方块"), QStringLiteral("圆圈"), QStringLiteral("双线扫描"), QStringLiteral("单线扫描")});
    cmbDynamicBackgroundSpeed = List(Box, QStringLiteral("cmbDynamicBackgroundSpeed"), SpeedItems());
    // Index 4 is speed 5, the speed shown before a program is bound.
    cmbDynamicBackgroundSpeed->setCurrentIndex(4);
    optBaseMode = Radio(Box, QStringLiteral("optBaseMode"), QStringLiteral("经典组合"));
    optCustomMode = Radio(Box, QStringLiteral("optCustomMode"), QStringLiteral("自由搭配"));
    optImageMode = Radio(Box, QStringLiteral("optImageMode"), QStringLiteral("幻灯片"));
    optBaseMode->setChecked(true);
    ImageLight = new QLabel(Box);
    ImageLight->setObjectName(QStringLiteral("ImageLight"));
    ImageLight->setPixmap(HighlightPicture());
    ImageLight->hide();

    Grid->addWidget(chkEnabledDynamicBackground, 0, 0, 1, 3);
    Grid->addWidget(ImageLight, 0, 3, Qt::AlignRight);
    Grid->addWidget(optBaseMode, 1, 0);
    Grid->addWidget(optCustomMode, 1, 1);
    Grid->addWidget(optImageMode, 1, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelStyle"), QStringLiteral("样式")), 2, 0);
    Grid->addWidget(cmbDynamicBackgroundStyle, 2, 1, 1, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelSpeed"), QStringLiteral("速度")), 3, 0);
    Grid->addWidget(cmbDynamicBackgroundSpeed, 3, 1, 1, 2);

    // Both dialogs are children of the frame, so Qt deletes them with it. Because they are reused,
    // each open first reloads them from the program.
    FCustomDialog = new TDlgDynamicBackground(this);
    FImagesDialog = new TDlgDynamicBackgroundImages(this);

    Bind(chkEnabledDynamicBackground, [this] { return FProgram->EnabledDynamicBackground(); },
         [this](bool AOn) { FProgram->SetEnabledDynamicBackground(AOn); });
    // Custom and slideshow effects lie beyond the style list: nothing is selected then.
    Bind(cmbDynamicBackgroundStyle, [this] { return int(FProgram->GetDynamicBackgroundEffectType()); },
         [this](int AStyle) { FProgram->SetDynamicBackgroundStyle(quint32(AStyle)); });
    // The program stores speeds 1 to 20 and the list uses index = speed − 1. For example, speed 5
    // shows item 4, and picking item 0 writes speed 1.
    Bind(cmbDynamicBackgroundSpeed, [this] { return int(FProgram->DynamicBackgroundSpeed()) - 1; },
         [this](int AItem) { FProgram->SetDynamicBackgroundSpeed(AItem + 1); });
    connect(chkEnabledDynamicBackground, &QCheckBox::toggled, this, &TFrameOptionDynamicBackground::ApplyEnabling);
    // QAbstractButton::clicked fires only on user clicks and not on setChecked, so ShowMode never
    // reopens a dialog. A click on an already checked mode still fires, which lets the user edit
    // the custom or slideshow settings again.
    connect(optBaseMode, &QRadioButton::clicked, this, &TFrameOptionDynamicBackground::BaseModeClick);
    connect(optCustomMode, &QRadioButton::clicked, this, &TFrameOptionDynamicBackground::CustomModeClick);
    connect(optImageMode, &QRadioButton::clicked, this, &TFrameOptionDynamicBackground::ImageModeClick);
    // Called once all bindings exist, so the widgets start in the unbound state and ApplyEnabling
    // runs once.
    SetProgramInfo(nullptr);
}

void TFrameOptionDynamicBackground::SetProgramInfo(TProgramInfo* AProgram)
{
    FProgram = AProgram;
    RefreshBindings();
    // With a null program, ShowMode is skipped and the mode buttons keep what they last showed,
    // but ApplyEnabling below still runs.
    if (AProgram) {
        TBindGuard Guard(*this);
        ShowMode();
        // The custom dialog's colour picker takes the program's colour mode now, so it matches
        // when that dialog opens later.
        FCustomDialog->cmbElementColor->SetColorMode(AProgram->GetColorMode());
        FCustomDialog->cmbElementColor->SetFullColor(AProgram->GetColorGrayed());
    }
    ApplyEnabling();
}

void TFrameOptionDynamicBackground::ShowMode()
{
    // Mode 0, any value other than 1 or 2, and a null program all check the classic button.
    switch (FProgram ? FProgram->DynamicBackgroundMode() : 0) {
    case 1:
        optCustomMode->setChecked(true);
        break;
    case 2:
        optImageMode->setChecked(true);
        break;
    default:
        optBaseMode->setChecked(true);
        break;
    }
}

void TFrameOptionDynamicBackground::ApplyEnabling()
{
    const bool On = chkEnabledDynamicBackground->isChecked();
    cmbDynamicBackgroundSpeed->setEnabled(On);
    optBaseMode->setEnabled(On);
    optCustomMode->setEnabled(On);
    optImageMode->setEnabled(On);
    // The style list applies only to the classic mode, since the custom and slideshow effects lie
    // beyond it.
    cmbDynamicBackgroundStyle->setEnabled(On && optBaseMode->isChecked());
}

void TFrameOptionDynamicBackground::BaseModeClick()
{
    // The enabling is redone even without a writable program, so the style list reacts to the
    // click at once.
    ApplyEnabling();
    if (CanWrite())
        FProgram->SetDynamicBackgroundMode(0);
}

void TFrameOptionDynamicBackground::CustomModeClick()
{
    if (!CanWrite())
        return;
    // The reused dialog is refilled from the program each time, so leftovers from an earlier
    // cancelled edit are dropped.
    FCustomDialog->SetElements(FProgram->DynamicBackgroundElements());
    FCustomDialog->SetAction(FProgram->DynamicBackgroundAction());
    FCustomDialog->cmbElementColor->SetColor(FProgram->DynamicBackgroundElementColor());
    // Nothing is written unless the dialog is accepted. The mode is set last, after the elements,
    // action and colour it depends on.
    if (FCustomDialog->exec() == QDialog::Accepted) {
        FProgram->SetDynamicBackgroundElements(FCustomDialog->GetElements());
        FProgram->SetDynamicBackgroundAction(FCustomDialog->SelectedAction());
        FProgram->SetDynamicBackgroundElementColor(FCustomDialog->cmbElementColor->Color());
        FProgram->SetDynamicBackgroundMode(1);
    }
    // Re-shown after either outcome. For example, cancelling while the program is in mode 0
    // re-checks the classic button that the click had unchecked.
    ShowMode();
    ApplyEnabling();
}

void TFrameOptionDynamicBackground::ImageModeClick()
{
    if (!CanWrite())
        return;
    // Cleared first because the dialog is kept; otherwise the files of earlier opens would pile
    // up.
    FImagesDialog->Clear();
    for (const QString& File : FProgram->DynamicBackgroundImages())
        FImagesDialog->AddFile(File);
    if (FImagesDialog->exec() == QDialog::Accepted) {
        FProgram->SetDynamicBackgroundImages(FImagesDialog->Files());
        FProgram->SetDynamicBackgroundMode(2);
    }
    ShowMode();
    ApplyEnabling();
}
