// The option frame of a picture region: the list of its items (rich text,
// pictures, GIF animations, library pictures, tables, documents) with adding,
// deleting, reordering and opening, and the region's background colour.
// Tables are made and opened in the table editor; rich-text and picture
// items open in their editors, and new rich text and Word documents are made
// in the rich-text editor.
#pragma once

#include "ui/options/optionframe.h"

#include <functional>

class QAction;
class QCheckBox;
class QImage;
class QListWidget;
class QMenu;
class QToolButton;
class TLedColorPickerButton;
class TPictureRegionInfo;

class TFrameOptionPicture : public TOptionFrame
{
    Q_OBJECT

public:
    // Asks the user for a file to open: (filter, title) -> the chosen file, or
    // empty when none was chosen.
    using TFileChooser = std::function<QString(const QString& AFilter, const QString& ATitle)>;
    // Opens a file with the program the system gives it.
    using TFileOpener = std::function<void(const QString& AFileName)>;
    // The item editors, modal: the current item's editor (false when it has
    // none), and the rich-text editor for a new item made from a document
    // (empty: none) (true when an item was added).
    struct TItemEditors
    {
        std::function<bool(TPictureRegionInfo& ARegion)> EditCurrent;
        std::function<bool(TPictureRegionInfo& ARegion, const QString& ADocument)> NewRtf;
    };

    explicit TFrameOptionPicture(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds), lists its items and selects
    // the first, without changing the region.
    void SetRegionInfo(TPictureRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TPictureRegionInfo* RegionInfo() const { return FRegion; }
    // Adds the library picture AName ("<category>_<category index>_<index>")
    // and selects it.
    void AddSystemPicture(const QString& AName);
    // Opens the selected item (a double click on the list).
    void OpenSelectedItem();
    // Sets the list's texts again (the item kinds' names follow the language).
    void RefreshCaptions();

    // Replace the file dialog and the system's opening of files (tests).
    void SetFileChooser(TFileChooser AChooser) { FChooseFile = std::move(AChooser); }
    void SetFileOpener(TFileOpener AOpener) { FOpenFile = std::move(AOpener); }
    void SetItemEditors(TItemEditors AEditors) { FEditors = std::move(AEditors); }

    QToolButton* ToolButtonNewRtf = nullptr;
    QToolButton* ToolButtonAddPicture = nullptr;
    QToolButton* ToolButtonAddGrid = nullptr;
    QToolButton* ToolButtonAddWord = nullptr;
    QToolButton* ToolButtonAddExcel = nullptr;
    QToolButton* ToolButtonDelete = nullptr;
    QToolButton* ToolButtonUp = nullptr;
    QToolButton* ToolButtonDown = nullptr;
    TLedColorPickerButton* cmbRegionBkColor = nullptr;
    QCheckBox* chkShowPath = nullptr;
    QListWidget* ListBoxFiles = nullptr;
    QMenu* PopupMenuAddFile = nullptr;
    QAction* mnuNewRtf = nullptr;
    QAction* mnuAddRtf = nullptr;
    QAction* mnuAddPicture = nullptr;
    QAction* mnuAddWord = nullptr;
    QAction* mnuAddExcel = nullptr;
    QAction* mnuAddGrid = nullptr;

Q_SIGNALS:
    // The list of items or the current item changed: the main window shows
    // the current item's display settings.
    void ItemsChanged(TPictureRegionInfo* ARegion);
    // A new table is laid out into the region (on), or that is done (off):
    // the main window shows its loading indicator meanwhile.
    void LoadingChanged(bool AOn);

protected:
    void ColorModeChanged() override;
    const void* BoundObject() const override { return FRegion; }
    // The item list is the frame's own; only the background follows.
    void Refresh() override;

private:
    QString FrameText(const QString& AKey, const QString& ADefault) const;
    QString Caption() const;
    // The list entry's text of item AIndex.
    QString ItemCaption(int AIndex) const;
    // Fills the list with the region's items and selects its current one.
    void ListItems();
    // Whether the list shows the region's items, one row each, in order.
    bool ListMatchesItems() const;
    // Adds an item and its list entry, selects it and reports the change.
    // AFirstFrame, when given, is the first frame of a picture or GIF item's
    // file, decoded already (by the picture check), which the region takes.
    void AddItem(quint8 ARtfType, const QString& AFileName, const QImage* AFirstFrame = nullptr);
    // Adds a table item with a new table file and edits it; a table not saved
    // by its editor (no file) leaves no item behind.
    void AddTableClick();
    // Runs the table editor on table item AIndex and lays the region out
    // again, with AShowLoading under the loading indicator.
    void EditTable(int AIndex, bool AShowLoading);
    void AddPictureClick();
    void AddRtfClick();
    // A new rich-text item, written in the editor or made from a document.
    void NewRtfClick(const QString& ADocument);
    void AddWordClick();
    void SelectionClick();
    void DeleteClick();
    void MoveSelected(int ADelta);

    TPictureRegionInfo* FRegion = nullptr;
    // Set while an item opens: list clicks are ignored meanwhile.
    bool FBusy = false;
    TFileChooser FChooseFile;
    TFileOpener FOpenFile;
    TItemEditors FEditors;
};
