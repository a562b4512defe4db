/*
 * Builds the custom dynamic-background dialog: one grid of panels for the element shapes, one for
 * the actions, a colour button, and OK and Cancel. An element click toggles the panel in
 * FSelection, an ordered list that clicks can grow to at most MaxElements. Action clicks work like
 * radio buttons and keep FAction at the chosen tag or -1. SetElements and SetAction load a state,
 * GetElements and SelectedAction read it back, and accept keeps the dialog open until both an
 * element and an action are chosen.
 */
#include "ui/options/dlgdynamicbackground.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/options/backgroundpictures.h"
#include "ui/options/dbgelementpanel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString KSection = QStringLiteral("TDlgDynamicBackground");
constexpr int PanelsPerRow = 8;
// A 38-pixel panel leaves 28 pixels for its picture inside the 5-pixel frame on each side.
constexpr int PictureSide = TDBGElementPanel::Side - 10;

// A scroll box in AGroup holding ACount panels, 8 to a row.
QScrollArea* PanelBox(QGroupBox* AGroup, const QString& AName, int ACount, std::vector<TDBGElementPanel*>& APanels)
{
    auto* Box = new QScrollArea(AGroup);
    Box->setObjectName(AName);
    Box->setFrameShape(QFrame::NoFrame);
    auto* Content = new QWidget;
    // Rows round up: 26 elements give 4 rows, the last holding 2, and 12 actions give 2 rows.
    const int Rows = (ACount + PanelsPerRow - 1) / PanelsPerRow;
    Content->setFixedSize(PanelsPerRow * TDBGElementPanel::Side, Rows * TDBGElementPanel::Side);
    for (int I = 0; I < ACount; ++I) {
        // Each panel's tag equals its index in APanels, which lets SetElements index
        // FElementPanels by element number.
        auto* Panel = new TDBGElementPanel(I, Content);
        Panel->move((I % PanelsPerRow) * TDBGElementPanel::Side, (I / PanelsPerRow) * TDBGElementPanel::Side);
        APanels.push_back(Panel);
    }
    Box->setWidget(Content);
    // The box is its content's size plus 2 pixels each way, and the layout on AGroup holds just
    // this box.
    Box->setFixedSize(Content->width() + 2, Content->height() + 2);
    auto* Layout = new QVBoxLayout(AGroup);
    Layout->addWidget(Box);
    return Box;
}

} // namespace

TDlgDynamicBackground::TDlgDynamicBackground(QWidget* AParent) : QDialog(AParent)
{
    // The object name is KSection, the same section DialogText reads its texts from.
    setObjectName(KSection);
    // The designed title; the form translation gives that of the language,
    // at every language switch (the dialog lives as long as its frame).
    setWindowTitle(QStringLiteral("自定义动态背景"));
    auto* Layout = new QVBoxLayout(this);
    grpElements = new QGroupBox(QStringLiteral("元素"), this);
    grpElements->setObjectName(QStringLiteral("grpElements"));
    sbElements = PanelBox(grpElements, QStringLiteral("sbElements"), BackgroundPictures::ElementCount, FElementPanels);
    grpActions = new QGroupBox(QStringLiteral("动作"), this);
    grpActions->setObjectName(QStringLiteral("grpActions"));
    sbActions = PanelBox(grpActions, QStringLiteral("sbActions"), BackgroundPictures::ActionCount, FActionPanels);
    Layout->addWidget(grpElements);
    Layout->addWidget(grpActions);

    for (TDBGElementPanel* Panel : FElementPanels) {
        // Pictures are drawn at the inner size, and each panel's click goes to the handler of its
        // own group.
        Panel->SetPicture(BackgroundPictures::ElementPicture(Panel->Tag(), PictureSide));
        connect(Panel, &TDBGElementPanel::Clicked, this, &TDlgDynamicBackground::ElementClick);
    }
    for (TDBGElementPanel* Panel : FActionPanels) {
        Panel->SetPicture(BackgroundPictures::ActionPicture(Panel->Tag(), PictureSide));
        connect(Panel, &TDBGElementPanel::Clicked, this, &TDlgDynamicBackground::ActionClick);
    }

    auto* Bottom = new QHBoxLayout;
    cmbElementColor = new TLedColorPickerButton(this);
    cmbElementColor->setObjectName(QStringLiteral("cmbElementColor"));
    Bottom->addWidget(cmbElementColor);
    Bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    Bottom->addWidget(btnOK);
    Bottom->addWidget(btnCancel);
    Layout->addLayout(Bottom);
    connect(btnOK, &QPushButton::clicked, this, &TDlgDynamicBackground::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TDlgDynamicBackground::reject);
    // The dialog takes its layout's size hint and cannot be resized.
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowActionHints();
    TFormTranslator().TranslateForm(this);
}

void TDlgDynamicBackground::ShowActionHints()
{
    // One default text per action, in tag order. The text key uses the tag plus 1, so tag 0 reads
    // ActionHints.Hint1.
    static const char16_t* const Hints[BackgroundPictures::ActionCount] = {
        u"涟漪", u"彗星", u"放大", u"缩小", u"呼吸", u"反射", u"放射", u"旋转", u"静止", u"移动", u"中开", u"闪烁"};
    for (TDBGElementPanel* Panel : FActionPanels)
        Panel->setToolTip(DialogText(QStringLiteral("ActionHints.Hint%1").arg(Panel->Tag() + 1),
                                     QString::fromUtf16(Hints[Panel->Tag()])));
}

void TDlgDynamicBackground::showEvent(QShowEvent* AEvent)
{
    // The language may have changed since the last showing.
    ShowActionHints();
    QDialog::showEvent(AEvent);
}

QString TDlgDynamicBackground::DialogText(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KSection, AKey, ADefault);
}

void TDlgDynamicBackground::SetElements(const QList<qint32>& AElements)
{
    // List, order and every panel are reset first, so a second call replaces the state instead of
    // adding to it.
    FElements.clear();
    FSelection.clear();
    for (TDBGElementPanel* Panel : FElementPanels)
        Panel->SetSelected(false);
    for (qint32 Number : AElements) {
        // Every number goes into FElements, including out-of-range and repeated ones. GetElements,
        // however, rebuilds that list from FSelection alone.
        FElements << Number;
        if (Number < 0 || Number >= qint32(FElementPanels.size()))
            continue;
        TDBGElementPanel* Panel = FElementPanels[size_t(Number)];
        // A number listed twice selects its panel once.
        if (FSelection.contains(Panel))
            continue;
        Panel->SetSelected(true);
        FSelection << Panel;
    }
}

QList<qint32> TDlgDynamicBackground::GetElements()
{
    // Rebuilt in selection order, dropping the numbers that selected nothing: SetElements({3, 30,
    // 3}) followed by GetElements gives {3}.
    FElements.clear();
    for (TDBGElementPanel* Panel : FSelection)
        FElements << Panel->Tag();
    return FElements;
}

void TDlgDynamicBackground::SetAction(int AIndex)
{
    // The panels are marked by matching tags first. An out-of-range index matches none, and
    // FAction then falls back to -1.
    FAction = AIndex;
    for (TDBGElementPanel* Panel : FActionPanels)
        Panel->SetSelected(Panel->Tag() == AIndex);
    if (AIndex < 0 || AIndex >= int(FActionPanels.size()))
        FAction = -1;
}

void TDlgDynamicBackground::ElementClick(TDBGElementPanel* APanel)
{
    // Only adding is refused at the limit. Unclicking a selected panel skips this check, so a
    // sixth pick warns while removing one of the five works.
    if (!APanel->Selected() && FSelection.size() >= MaxElements) {
        ShowWarningBox(this,
                       DialogText(QStringLiteral("Messages.OutofElementsCount"), QStringLiteral("超出元素个数限制！")),
                       windowTitle());
        return;
    }
    // Toggling appends to or removes from FSelection, so GetElements returns the elements in click
    // order.
    APanel->SetSelected(!APanel->Selected());
    if (APanel->Selected())
        FSelection << APanel;
    else
        FSelection.removeAll(APanel);
}

void TDlgDynamicBackground::ActionClick(TDBGElementPanel* APanel)
{
    // Every other action is cleared before the clicked one toggles, so at most one action is
    // selected. Clicking the selected action again leaves none and sets FAction to -1.
    for (TDBGElementPanel* Panel : FActionPanels)
        if (Panel != APanel)
            Panel->SetSelected(false);
    APanel->SetSelected(!APanel->Selected());
    FAction = APanel->Selected() ? APanel->Tag() : -1;
}

void TDlgDynamicBackground::accept()
{
    // Elements are checked first, so with both choices missing only the element warning shows.
    // After any warning the dialog stays open.
    if (FSelection.isEmpty()) {
        ShowWarningBox(this, DialogText(QStringLiteral("Messages.NoElementSelected"), QStringLiteral("请选择元素！")),
                       windowTitle());
        return;
    }
    if (FAction < 0) {
        ShowWarningBox(this, DialogText(QStringLiteral("Messages.NoActionSelected"), QStringLiteral("请选择动作！")),
                       windowTitle());
        return;
    }
    QDialog::accept();
}
