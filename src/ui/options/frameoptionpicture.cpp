/*
 * Builds the picture region's option frame: a file list with one row per region item in order,
 * tool buttons that fire the add menu's actions, and a background colour picker. Every edit goes
 * through FRegion first. It then updates only the affected list rows, selects the right row and
 * emits ItemsChanged, so the list keeps step with the region without being rebuilt. Refresh
 * rebuilds the list only when ListMatchesItems finds a difference. FBusy is raised while a modal
 * editor runs, so list clicks and a second editor are ignored meanwhile. File dialogs, the
 * system's opening of files and the item editors are replaceable function members that the
 * constructor sets up.
 */
#include "ui/options/frameoptionpicture.h"

#include "common/core/common.h"
#include "common/graphics/picturefilecheck.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/config/systemconfighandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "ui/app/listmessage.h"
#include "ui/controls/filedialogfilter.h"
#include "ui/controls/ledcolorpickerbutton.h"
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/pictureitemeditors.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace OptionWidgets;

namespace {

// Language section under which FrameText looks up this frame's texts.
const QString KSection = QStringLiteral("TFrameOptionPicture");

// Makes a tool button with an object name, a face text and a tooltip; the caller places it in a
// layout.
QToolButton* Tool(QWidget* AParent, const QString& AName, const QString& ACaption, const QString& AHint)
{
    auto* Result = new QToolButton(AParent);
    Result->setObjectName(AName);
    Result->setText(ACaption);
    Result->setToolTip(AHint);
    return Result;
}

} // namespace

// The defaults set here are a real file dialog, the system's opening of files and the picture item
// editors; SetFileChooser, SetFileOpener and SetItemEditors replace them.
TFrameOptionPicture::TFrameOptionPicture(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionPicture"));
    FChooseFile = [this](const QString& AFilter, const QString& ATitle) {
        return QFileDialog::getOpenFileName(this, ATitle, QString(), AFilter);
    };
    FOpenFile = [](const QString& AFileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName)); };
    FEditors.EditCurrent = [this](TPictureRegionInfo& ARegion) {
        return TPictureItemEditors::EditCurrentItem(this, ARegion);
    };
    FEditors.NewRtf = [this](TPictureRegionInfo& ARegion, const QString& ADocument) {
        return TPictureItemEditors::NewRtfItem(this, ARegion, ADocument);
    };

    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxFiles"), QStringLiteral("文件列表"));
    auto* Layout = new QVBoxLayout(Box);
    auto* Tools = new QHBoxLayout;
    ToolButtonNewRtf = Tool(Box, QStringLiteral("ToolButtonNewRtf"), QStringLiteral("文本"), QStringLiteral("新建"));
    ToolButtonAddPicture = Tool(Box, QStringLiteral("ToolButtonAddPicture"), QStringLiteral("图片"), QStringLiteral("图片"));
    ToolButtonAddGrid = Tool(Box, QStringLiteral("ToolButtonAddGrid"), QStringLiteral("表格"), QStringLiteral("表格"));
    ToolButtonAddWord = Tool(Box, QStringLiteral("ToolButtonAddWord"), QStringLiteral("WORD"), QStringLiteral("WORD"));
    ToolButtonAddExcel = Tool(Box, QStringLiteral("ToolButtonAddExcel"), QStringLiteral("EXCEL"), QStringLiteral("EXCEL"));
    ToolButtonDelete = Tool(Box, QStringLiteral("ToolButtonDelete"), QStringLiteral("删除"), QStringLiteral("删除"));
    ToolButtonUp = Tool(Box, QStringLiteral("ToolButtonUp"), QStringLiteral("上移"), QStringLiteral("上移"));
    ToolButtonDown = Tool(Box, QStringLiteral("ToolButtonDown"), QStringLiteral("下移"), QStringLiteral("下移"));
    for (QToolButton* Button : {ToolButtonNewRtf, ToolButtonAddPicture, ToolButtonAddGrid, ToolButtonAddWord,
                                ToolButtonAddExcel, ToolButtonDelete, ToolButtonUp, ToolButtonDown})
        Tools->addWidget(Button);
    cmbRegionBkColor = new TLedColorPickerButton(Box);
    cmbRegionBkColor->setObjectName(QStringLiteral("cmbRegionBkColor"));
    Tools->addWidget(cmbRegionBkColor);
    chkShowPath = Check(Box, QStringLiteral("chkShowPath"), QStringLiteral("显示路径"));
    Tools->addWidget(chkShowPath);
    Tools->addStretch();
    Layout->addLayout(Tools);
    ListBoxFiles = new QListWidget(Box);
    ListBoxFiles->setObjectName(QStringLiteral("ListBoxFiles"));
    ListBoxFiles->setMinimumHeight(60);
    Layout->addWidget(ListBoxFiles);
    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(Box);

    // The add commands live as menu actions, and each add tool button only triggers its action, so
    // a button and its menu entry run the same handler.
    PopupMenuAddFile = new QMenu(this);
    PopupMenuAddFile->setObjectName(QStringLiteral("PopupMenuAddFile"));
    auto MenuItem = [this](const QString& AName, const QString& ACaption) {
        QAction* Item = PopupMenuAddFile->addAction(ACaption);
        Item->setObjectName(AName);
        return Item;
    };
    mnuNewRtf = MenuItem(QStringLiteral("mnuNewRtf"), QStringLiteral("新建超文本"));
    mnuAddRtf = MenuItem(QStringLiteral("mnuAddRtf"), QStringLiteral("添加超文本"));
    mnuAddPicture = MenuItem(QStringLiteral("mnuAddPicture"), QStringLiteral("添加图片"));
    mnuAddWord = MenuItem(QStringLiteral("mnuAddWord"), QStringLiteral("添加Word"));
    mnuAddExcel = MenuItem(QStringLiteral("mnuAddExcel"), QStringLiteral("添加Excel"));
    mnuAddGrid = MenuItem(QStringLiteral("mnuAddGrid"), QStringLiteral("添加表格"));

    // New rich text and Word documents are made in the rich-text editor.
    connect(mnuNewRtf, &QAction::triggered, this, [this] { NewRtfClick(QString()); });
    connect(mnuAddWord, &QAction::triggered, this, &TFrameOptionPicture::AddWordClick);
    // Both table commands add a table made in the table editor.
    for (QAction* Item : {mnuAddExcel, mnuAddGrid})
        connect(Item, &QAction::triggered, this, &TFrameOptionPicture::AddTableClick);
    connect(mnuAddRtf, &QAction::triggered, this, &TFrameOptionPicture::AddRtfClick);
    connect(mnuAddPicture, &QAction::triggered, this, &TFrameOptionPicture::AddPictureClick);
    connect(ToolButtonNewRtf, &QToolButton::clicked, mnuNewRtf, &QAction::trigger);
    connect(ToolButtonAddPicture, &QToolButton::clicked, mnuAddPicture, &QAction::trigger);
    connect(ToolButtonAddGrid, &QToolButton::clicked, mnuAddGrid, &QAction::trigger);
    connect(ToolButtonAddWord, &QToolButton::clicked, mnuAddWord, &QAction::trigger);
    connect(ToolButtonAddExcel, &QToolButton::clicked, mnuAddExcel, &QAction::trigger);
    connect(ToolButtonDelete, &QToolButton::clicked, this, &TFrameOptionPicture::DeleteClick);
    // Up and Down move the selected item by one place; MoveSelected ignores a move past either
    // end.
    connect(ToolButtonUp, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
    connect(ToolButtonDown, &QToolButton::clicked, this, [this] { MoveSelected(1); });
    // Toggling the path box rewrites only the captions; the row count and the selection stay.
    connect(chkShowPath, &QCheckBox::toggled, this, &TFrameOptionPicture::RefreshCaptions);
    // A single click makes the item the region's current one; a double click opens it.
    connect(ListBoxFiles, &QListWidget::itemClicked, this, &TFrameOptionPicture::SelectionClick);
    connect(ListBoxFiles, &QListWidget::itemDoubleClicked, this, &TFrameOptionPicture::OpenSelectedItem);
    // The picker reads the base info through FRegion each time, so it follows whichever region is
    // bound when it is read.
    BindBackground(cmbRegionBkColor, [this] { return FRegion->BaseInfo(); });
}

QString TFrameOptionPicture::FrameText(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KSection, AKey, ADefault);
}

QString TFrameOptionPicture::Caption() const
{
    return FrameText(QStringLiteral("Caption"), QStringLiteral("图片区域"));
}

// Sets the background picker's colour mode and full-colour state, holding the bind guard as the
// other refills of controls do.
void TFrameOptionPicture::ColorModeChanged()
{
    TBindGuard Guard(*this);
    cmbRegionBkColor->SetColorMode(ColorMode());
    cmbRegionBkColor->SetFullColor(ColorGrayed());
}

// The list is rebuilt from scratch for the new region before the bound controls are refreshed; a
// null region just empties the list.
void TFrameOptionPicture::SetRegionInfo(TPictureRegionInfo* ARegion)
{
    TBindGuard Guard(*this);
    FRegion = ARegion;
    ListItems();
    RefreshBindings();
}

void TFrameOptionPicture::ListItems()
{
    // Clearing first means no row outlives a previous region, and an unbound frame shows an empty
    // list.
    ListBoxFiles->clear();
    if (!FRegion)
        return;
    for (int I = 0; I < FRegion->Items().Count(); ++I)
        ListBoxFiles->addItem(ItemCaption(I));
    if (ListBoxFiles->count() > 0)
        ListBoxFiles->setCurrentRow(std::clamp(int(FRegion->CurrentItemIndex()), 0, ListBoxFiles->count() - 1));
}

bool TFrameOptionPicture::ListMatchesItems() const
{
    // A null region or a different count fails at once. Otherwise each row's text is compared with
    // the caption it would get now, so renamed or reordered items also count as a mismatch.
    if (!FRegion || ListBoxFiles->count() != FRegion->Items().Count())
        return false;
    for (int I = 0; I < ListBoxFiles->count(); ++I) {
        if (ListBoxFiles->item(I)->text() != ItemCaption(I))
            return false;
    }
    return true;
}

QString TFrameOptionPicture::ItemCaption(int AIndex) const
{
    QStringList Types;
    // The names of the item kinds are looked up in the language texts, with the built-in list
    // passed along.
    GLanguageHandler()->GetStrings(
        QStringLiteral("Messages"), QStringLiteral("Comm.RegionFileTypeList"),
        QStringLiteral("{'(rtf)','(图片)','(GIF动画)',,'(系统)','(视频)','(WORD)','(EXCEL)','(文本)','(音乐)','(网页)','(表格)'}"),
        Types);
    // Empty entries are dropped before RtfType indexes the list. A type at or past the end of the
    // remaining list gets no prefix, only the name.
    Types.removeAll(QString());
    const TRtfRegion* Item = FRegion->Items().GetItem(AIndex);
    // Unless the path box is checked, only the file's own name is shown: dir/b.png shows as b.png.
    const QString Name = chkShowPath->isChecked() ? Item->FileName() : QFileInfo(Item->FileName()).fileName();
    return (Item->RtfType() < Types.size() ? Types.at(Item->RtfType()) : QString()) + Name;
}

void TFrameOptionPicture::RefreshCaptions()
{
    if (!FRegion)
        return;
    // Bounded by both counts, so a list out of step with the region never asks ItemCaption for a
    // missing item; Refresh rebuilds such a list.
    for (int I = 0; I < ListBoxFiles->count() && I < FRegion->Items().Count(); ++I)
        ListBoxFiles->item(I)->setText(ItemCaption(I));
}

void TFrameOptionPicture::AddItem(quint8 ARtfType, const QString& AFileName, const QImage* AFirstFrame)
{
    if (!FRegion)
        return;
    // A decoded first frame goes to AddPictureItem, so the file is not decoded again; without one,
    // the plain AddItem is used. When the region refuses the item, no row is added, which keeps
    // one row per item.
    if (!(AFirstFrame ? FRegion->AddPictureItem(ARtfType, AFileName, *AFirstFrame)
                      : FRegion->AddItem(ARtfType, AFileName, false, true)))
        return;
    // The region appends the item, so it is the last one: with 4 items before, it is item 4 and
    // row 4.
    ListBoxFiles->addItem(ItemCaption(FRegion->Items().Count() - 1));
    ListBoxFiles->setCurrentRow(ListBoxFiles->count() - 1);
    Q_EMIT ItemsChanged(FRegion);
}

void TFrameOptionPicture::AddSystemPicture(const QString& AName)
{
    // Library pictures take the same path as files, with no first frame.
    AddItem(TRtfRegion::TypeSystem, AName);
}

void TFrameOptionPicture::AddTableClick()
{
    // FBusy stops a second table from being added while this one's editor is open.
    if (!FRegion || FBusy)
        return;
    // The table gets a fresh file name from the system configuration; an empty name or a refusal
    // by the region adds nothing.
    const QString File = GSystemConfigHandler()->NewCgrFileName();
    if (File.isEmpty() || !FRegion->AddItem(TRtfRegion::TypeGrid, File, false, false))
        return;
    const int Index = FRegion->Items().Count() - 1;
    ListBoxFiles->addItem(ItemCaption(Index));
    ListBoxFiles->setCurrentRow(Index);
    Q_EMIT ItemsChanged(FRegion);

    // FBusy is held around the editor, so list clicks and other editors are ignored while it is
    // open.
    FBusy = true;
    EditTable(Index, true);
    FBusy = false;
    // The table file is written only when the editor saved the table; a
    // cancelled new table would be an item without a file.
    if (QFileInfo::exists(File) || Index >= FRegion->Items().Count())
        return;
    // Making the new item current lets DeleteCurrentItem remove exactly that item. The list row at
    // the same index goes too, and the selection follows the region's new current item, if there
    // is one.
    FRegion->SetCurrentItemIndex(Index);
    FRegion->DeleteCurrentItem();
    delete ListBoxFiles->takeItem(Index);
    if (FRegion->CurrentItemIndex() >= 0)
        ListBoxFiles->setCurrentRow(FRegion->CurrentItemIndex());
    Q_EMIT ItemsChanged(FRegion);
    // The region is laid out again without the removed table.
    FRegion->UpdateFromEditor(nullptr);
}

void TFrameOptionPicture::EditTable(int AIndex, bool AShowLoading)
{
    // The region stores the edited table's picture beside its file; a table
    // that could not be saved is told, with its file and why.
    QStringList Failures;
    // Failures collected while the grid items are refreshed are reported together in one warning.
    FRegion->RefreshGridItems(AIndex, &Failures);
    TListMessage::WarnWithLines(this, Caption(), QString(), Failures);
    if (AShowLoading)
        Q_EMIT LoadingChanged(true);
    // The guard turns the indicator off on every way out of this method, an exception from
    // UpdateFromEditor included, so the indicator brackets only the layout step.
    const auto Loaded = qScopeGuard([this, AShowLoading] {
        if (AShowLoading)
            Q_EMIT LoadingChanged(false);
    });
    FRegion->UpdateFromEditor(nullptr);
}

void TFrameOptionPicture::AddPictureClick()
{
    if (!FRegion)
        return;
    // The filter is the language's description followed by the pattern part after the bar.
    const QString Filter = FileDialogFilter::FromLanguageFilter(
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFilterPicture"),
                                       QStringLiteral("图片文件(*.BMP;*.JPG;*.GIF;*.PNG)")) +
        QStringLiteral("|*.BMP;*.JPG;*.GIF;*.PNG"));
    const QString File = FChooseFile(Filter, FrameText(QStringLiteral("Messages.Open"), QStringLiteral("打开")));
    if (File.isEmpty())
        return;
    // A picture that cannot be shown would be an item drawn all black: it is
    // not added, and the user learns why. The check decodes its first frame,
    // which the region takes instead of decoding the file again.
    QImage FirstFrame;
    if (const QString Refusal = TPictureFileCheck::Refusal(File, &FirstFrame); !Refusal.isEmpty()) {
        ShowWarningBox(this, Refusal, Caption());
        return;
    }
    // The suffix is compared in upper case, so a.gif and A.GIF both become GIF items and any other
    // accepted picture a plain picture item. The stored name uses native separators.
    const bool Gif = QFileInfo(File).suffix().toUpper() == QStringLiteral("GIF");
    AddItem(Gif ? TRtfRegion::TypeGif : TRtfRegion::TypePicture, QDir::toNativeSeparators(File), &FirstFrame);
}

void TFrameOptionPicture::AddRtfClick()
{
    if (!FRegion)
        return;
    const QString Filter = FileDialogFilter::FromLanguageFilter(
        GLanguageHandler()->GetMessage(QStringLiteral("Comm.FileFilterRTF"), QStringLiteral("RTF文件(*.rtf)")) +
        QStringLiteral("|*.rtf"));
    const QString File = FChooseFile(Filter, FrameText(QStringLiteral("Messages.Open"), QStringLiteral("打开")));
    if (File.isEmpty())
        return;
    // A text longer than the rich-text editor takes would be an item that
    // can never be edited: refused, as the editor refuses it.
    if (const QString Refusal = TDlgRtfEditor::TooLongRefusal(File); !Refusal.isEmpty()) {
        ShowWarningBox(this, Refusal, Caption());
        return;
    }
    // Stored with native separators, like pictures.
    AddItem(TRtfRegion::TypeRtf, QDir::toNativeSeparators(File));
}

void TFrameOptionPicture::NewRtfClick(const QString& ADocument)
{
    if (!FRegion || FBusy)
        return;
    FBusy = true;
    // Counting the items before the editor runs lets a row be appended for every item it added,
    // however many that is. A refused or absent editor changes nothing.
    const int Before = FRegion->Items().Count();
    if (FEditors.NewRtf && FEditors.NewRtf(*FRegion, ADocument)) {
        for (int I = Before; I < FRegion->Items().Count(); ++I)
            ListBoxFiles->addItem(ItemCaption(I));
        // The region's current item after the editor closes is the one selected in the list.
        ListBoxFiles->setCurrentRow(FRegion->CurrentItemIndex());
        Q_EMIT ItemsChanged(FRegion);
    }
    FBusy = false;
}

void TFrameOptionPicture::AddWordClick()
{
    if (!FRegion)
        return;
    const QString Filter = FileDialogFilter::FromLanguageFilter(GLanguageHandler()->GetMessage(
        QStringLiteral("Comm.FileFilterWord"), QStringLiteral("Word文档(*.doc;*.docx)|*.doc;*.docx|WPS文字|*.wps")));
    const QString File = FChooseFile(Filter, FrameText(QStringLiteral("Messages.Open"), QStringLiteral("打开")));
    // The chosen document goes to the rich-text editor, which makes the new item from it; a
    // cancelled dialog does nothing.
    if (!File.isEmpty())
        NewRtfClick(File);
}

void TFrameOptionPicture::SelectionClick()
{
    // Ignored while an editor runs and when nothing is selected.
    if (FBusy || !FRegion || ListBoxFiles->currentRow() < 0)
        return;
    // Through -1, so that clicking the current entry loads its item again.
    FRegion->SetCurrentItemIndex(-1);
    FRegion->SetCurrentItemIndex(ListBoxFiles->currentRow());
    Q_EMIT ItemsChanged(FRegion);
}

void TFrameOptionPicture::OpenSelectedItem()
{
    const int Row = ListBoxFiles->currentRow();
    // Rows beyond the region's items are ignored, as is any double click while an editor is open.
    if (FBusy || !FRegion || Row < 0 || Row >= FRegion->Items().Count())
        return;
    FBusy = true;
    // The opened item becomes the region's current one before it is dispatched by kind.
    FRegion->SetCurrentItemIndex(Row);
    const TRtfRegion* Item = FRegion->Items().GetItem(Row);
    const QString File = Item->GetFullFileName();
    // Library pictures do nothing. A missing file is reported with its path. Tables go to the
    // table editor without the loading indicator, rich text and pictures to their editors, and any
    // other kind to the system's program for the file.
    if (Item->RtfType() == TRtfRegion::TypeSystem) {
        // Library pictures have no file of their own.
    } else if (!QFileInfo::exists(File)) {
        ShowWarningBox(this,
                       FrameText(QStringLiteral("Messages.WarnFileNotExists"), QStringLiteral("文件不存在！")) +
                           QStringLiteral("\r\n") + QDir::toNativeSeparators(File),
                       Caption());
    } else if (Item->RtfType() == TRtfRegion::TypeGrid) {
        EditTable(Row, false);
    } else if (Item->RtfType() == TRtfRegion::TypeRtf || Item->RtfType() == TRtfRegion::TypePicture) {
        // The picture editor may point the item at a new file of the project's.
        if (FEditors.EditCurrent && FEditors.EditCurrent(*FRegion))
            RefreshCaptions();
    } else {
        FOpenFile(File);
    }
    FBusy = false;
}

void TFrameOptionPicture::DeleteClick()
{
    if (!FRegion)
        return;
    const int Row = ListBoxFiles->currentRow();
    // With no selection the user is asked to pick a row, but only when the list has rows; an empty
    // list returns silently.
    if (Row < 0) {
        if (ListBoxFiles->count() > 0)
            ShowInfoBox(this,
                        FrameText(QStringLiteral("Messages.InfoSelectDeletedFile"),
                                  QStringLiteral("请选择要删除的文件！")),
                        Caption());
        return;
    }
    // Nothing is removed unless the user answers yes.
    if (ShowQuestionBox(this, FrameText(QStringLiteral("Messages.ConfDeleteFile"), QStringLiteral("确认要删除吗？")),
                        Caption()) != idYes)
        return;
    // The row becomes the region's current item so that DeleteCurrentItem removes it. The list row
    // at the same index is removed to match, and the selection follows the region's new current
    // item.
    FRegion->SetCurrentItemIndex(Row);
    FRegion->DeleteCurrentItem();
    delete ListBoxFiles->takeItem(Row);
    if (FRegion->CurrentItemIndex() >= 0)
        ListBoxFiles->setCurrentRow(FRegion->CurrentItemIndex());
    // The region is marked changed, listeners are told, and the region is laid out again without
    // the item.
    FRegion->DoChange();
    Q_EMIT ItemsChanged(FRegion);
    FRegion->UpdateFromEditor(nullptr);
}

void TFrameOptionPicture::MoveSelected(int ADelta)
{
    const int Row = ListBoxFiles->currentRow();
    const int Other = Row + ADelta;
    // Moves past either end are ignored: Up on row 0 gives Other -1, and Down on the last row
    // gives Other equal to the count.
    if (!FRegion || Row < 0 || Other < 0 || Other >= ListBoxFiles->count())
        return;
    // After the exchange both rows take the captions of their new items: with Row 2 and ADelta -1,
    // rows 1 and 2 swap texts and row 1 is selected.
    FRegion->ExchangeItems(Row, Other);
    ListBoxFiles->item(Row)->setText(ItemCaption(Row));
    ListBoxFiles->item(Other)->setText(ItemCaption(Other));
    ListBoxFiles->setCurrentRow(Other);
    Q_EMIT ItemsChanged(FRegion);
}

void TFrameOptionPicture::Refresh()
{
    // Items may come and go without the frame (the picture library adds
    // them to a new region): the list is made again whenever it no longer
    // shows the region's items, so that every row stands for its item.
    if (!ListMatchesItems()) {
        // The guard is held while the list is rebuilt, as in SetRegionInfo.
        TBindGuard Guard(*this);
        ListItems();
    }
    // The bound controls, the background colour among them, are refreshed either way.
    RefreshBindings();
}
