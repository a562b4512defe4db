/*
 * Edits an ordered list of picture file paths in a one-column tree widget. AddClick asks
 * FChooseFile for a file, turns away any picture TPictureFileCheck refuses, and appends the rest
 * through AddFile. DeleteClick removes the current entry after a confirmation, and the up and down
 * buttons swap texts with a neighbour through MoveSelected. Files reads the list back from top to
 * bottom, and accept keeps the dialog open while the list is empty. The chooser defaults to the
 * standard open-file dialog and SetFileChooser can replace it.
 */
#include "ui/options/dlgdynamicbackgroundimages.h"

#include "common/core/common.h"
#include "common/graphics/picturefilecheck.h"
#include "common/text/languagehandler.h"
#include "ui/app/formtranslator.h"
#include "common/core/messageboxes.h"
#include "ui/controls/filedialogfilter.h"
#include "ui/controls/listviewhelper.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString KSection = QStringLiteral("TDlgDynamicBackgroundImages");

// The caption doubles as the button's tooltip.
QToolButton* Tool(QWidget* AParent, const QString& AName, const QString& ACaption)
{
    auto* Result = new QToolButton(AParent);
    Result->setObjectName(AName);
    Result->setText(ACaption);
    Result->setToolTip(ACaption);
    return Result;
}

} // namespace

TDlgDynamicBackgroundImages::TDlgDynamicBackgroundImages(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(KSection);
    // The default chooser returns an empty path when the user cancels the file dialog.
    FChooseFile = [this](const QString& AFilter, const QString& ATitle) {
        return QFileDialog::getOpenFileName(this, ATitle, QString(), AFilter);
    };
    // The designed title; the form translation gives that of the language,
    // at every language switch (the dialog lives as long as its frame).
    setWindowTitle(QStringLiteral("图片"));
    auto* Layout = new QVBoxLayout(this);
    auto* Tools = new QHBoxLayout;
    ToolButtonAdd = Tool(this, QStringLiteral("ToolButtonAdd"), QStringLiteral("添加"));
    ToolButtonDelete = Tool(this, QStringLiteral("ToolButtonDelete"), QStringLiteral("删除"));
    ToolButtonUp = Tool(this, QStringLiteral("ToolButtonUp"), QStringLiteral("上移"));
    ToolButtonDown = Tool(this, QStringLiteral("ToolButtonDown"), QStringLiteral("下移"));
    for (QToolButton* Button : {ToolButtonAdd, ToolButtonDelete, ToolButtonUp, ToolButtonDown})
        Tools->addWidget(Button);
    Tools->addStretch();
    Layout->addLayout(Tools);

    ListBoxFiles = new QTreeWidget(this);
    ListBoxFiles->setObjectName(QStringLiteral("ListBoxFiles"));
    ListBoxFiles->setColumnCount(1);
    ListBoxFiles->setHeaderLabels({QStringLiteral("文件名")});
    // The single column starts 350 pixels wide and does not stretch with the view, so long paths
    // can make it wider than the view.
    ListBoxFiles->setHeaderHidden(true);
    ListBoxFiles->setRootIsDecorated(false);
    ListBoxFiles->setColumnWidth(0, 350);
    ListBoxFiles->header()->setStretchLastSection(false);
    // Entries cannot be edited in place; their texts change only through the buttons.
    ListBoxFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBoxFiles->setMinimumSize(370, 200);
    Layout->addWidget(ListBoxFiles);

    auto* Buttons = new QDialogButtonBox(this);
    QPushButton* Ok = Buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    Ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* Cancel = Buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    Layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TDlgDynamicBackgroundImages::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TDlgDynamicBackgroundImages::reject);
    connect(ToolButtonAdd, &QToolButton::clicked, this, &TDlgDynamicBackgroundImages::AddClick);
    connect(ToolButtonDelete, &QToolButton::clicked, this, &TDlgDynamicBackgroundImages::DeleteClick);
    // Up and Down share MoveSelected, with -1 moving toward the top.
    connect(ToolButtonUp, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(ToolButtonDown, &QToolButton::clicked, this, [this] { MoveSelected(1); });
    TFormTranslator().TranslateForm(this);
}

QString TDlgDynamicBackgroundImages::DialogText(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KSection, AKey, ADefault);
}

void TDlgDynamicBackgroundImages::Clear()
{
    // Removes every entry. accept then refuses to close until a file is added again.
    ListBoxFiles->clear();
}

void TDlgDynamicBackgroundImages::AddFile(const QString& AFileName)
{
    // The new entry goes at the end and becomes current, so a following Up moves it.
    auto* Item = new QTreeWidgetItem(ListBoxFiles, {AFileName});
    ListBoxFiles->setCurrentItem(Item);
    // The column is fitted to its longest text but never narrower than 350 pixels, so a list of
    // short names keeps 350.
    ListViewHelper::AutoSizeListViewColumn(ListBoxFiles);
    ListBoxFiles->setColumnWidth(0, std::max(350, ListBoxFiles->columnWidth(0)));
}

QStringList TDlgDynamicBackgroundImages::Files() const
{
    QStringList Result;
    // Top-level rows from top to bottom, which is the order that Up and Down set.
    for (int I = 0; I < ListBoxFiles->topLevelItemCount(); ++I)
        Result << ListBoxFiles->topLevelItem(I)->text(0);
    return Result;
}

void TDlgDynamicBackgroundImages::accept()
{
    // An information box, not a warning; the dialog stays open.
    if (ListBoxFiles->topLevelItemCount() == 0) {
        ShowInfoBox(this, DialogText(QStringLiteral("Messages.InfoAddImages"), QStringLiteral("请添加图片！")),
                    windowTitle());
        return;
    }
    QDialog::accept();
}

void TDlgDynamicBackgroundImages::AddClick()
{
    // The description from the language text, a bar, and the fixed pattern list form one text,
    // which FromLanguageFilter turns into the file-dialog filter.
    const QString Filter = FileDialogFilter::FromLanguageFilter(
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFilterPicture"),
                                       QStringLiteral("图片文件(*.BMP;*.JPG;*.GIF;*.PNG)")) +
        QStringLiteral("|*.BMP;*.JPG;*.GIF;*.PNG"));
    const QString File = FChooseFile(Filter, windowTitle());
    // An empty result means nothing was chosen, and the list stays unchanged.
    if (File.isEmpty())
        return;
    // A picture that cannot be shown is not added; the user learns why.
    if (const QString Refusal = TPictureFileCheck::Refusal(File); !Refusal.isEmpty()) {
        ShowWarningBox(this, Refusal, windowTitle());
        return;
    }
    // The path is stored with the platform's separators, so the list shows it the way the system
    // writes paths.
    AddFile(QDir::toNativeSeparators(File));
}

void TDlgDynamicBackgroundImages::DeleteClick()
{
    QTreeWidgetItem* Item = ListBoxFiles->currentItem();
    // Deleting needs a current item that is also selected. With an empty list no message appears;
    // otherwise the user is asked to select a file.
    if (!Item || !Item->isSelected()) {
        if (ListBoxFiles->topLevelItemCount() > 0)
            ShowInfoBox(this,
                        DialogText(QStringLiteral("Messages.InfoSelectDeletedFile"),
                                   QStringLiteral("请选择要删除的文件！")),
                        windowTitle());
        return;
    }
    // Only a Yes answer deletes, and deleting the item removes it from the tree.
    if (ShowQuestionBox(this, DialogText(QStringLiteral("Messages.ConfDeleteFile"), QStringLiteral("确认要删除吗？")),
                        windowTitle()) == idYes)
        delete Item;
}

void TDlgDynamicBackgroundImages::MoveSelected(int ADelta)
{
    QTreeWidgetItem* Item = ListBoxFiles->currentItem();
    if (!Item)
        return;
    const int Row = ListBoxFiles->indexOfTopLevelItem(Item);
    const int Other = Row + ADelta;
    // A move past either end does nothing: Up on row 0 and Down on the last row both return.
    if (Other < 0 || Other >= ListBoxFiles->topLevelItemCount())
        return;
    QTreeWidgetItem* Neighbour = ListBoxFiles->topLevelItem(Other);
    // Only the texts swap while the items stay in place, and the current item follows the text.
    // Down on row 0 of three rows puts that text in row 1 and makes row 1 current.
    const QString Text = Item->text(0);
    Item->setText(0, Neighbour->text(0));
    Neighbour->setText(0, Text);
    ListBoxFiles->setCurrentItem(Neighbour);
}
