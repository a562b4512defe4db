// The rich-text editor of a picture region's rich-text items: multi-line
// formatted text on a black page as wide as the region. Every change is
// copied at once into the region's current item, so that the canvas shows it
// while the user types. In new-item mode the first text written creates a
// new rich-text item (its own RTF file in the project folder); a Word or WPS
// document given before showing is converted to RTF (recoloured for the LED
// screen) and becomes such a new item. The text is saved when the dialog
// closes; closing it while a document converts drops the conversion.
//
// Runs on the user-interface thread; the document conversion runs in the
// converter's own process and reports back through a signal.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;
class QSpinBox;
class QToolButton;
class TDocumentRtfConverter;
class TLedColorPickerButton;
class TPictureRegionInfo;
class TRegionTextEdit;

class TDlgRtfEditor : public QDialog
{
    Q_OBJECT

public:
    // Called by every save that reaches its end: the current item's full file
    // name, and whether the save created that item.
    using TSavedEvent = std::function<void(const QString& AFileName, bool AAdded)>;

    explicit TDlgRtfEditor(QWidget* AParent = nullptr);
    ~TDlgRtfEditor() override;

    // New-item mode: the next save creates a new item. Setting it empties
    // the editor and makes its vertical alignment centred.
    void SetNewItem(bool AValue);
    bool NewItem() const { return FNewItem; }
    // Binds the region (not owned; null unbinds) and takes the alignment of
    // its current rich-text item.
    void SetRegionInfo(TPictureRegionInfo* ARegion);
    TPictureRegionInfo* RegionInfo() const { return FRegionInfo; }
    // How LoadRtfFile went.
    enum class TLoad { Loaded, Unreadable, TooLong };
    // Loads an RTF file into the editor. A file that cannot be read leaves
    // the editor empty, and so does one whose text is longer than the editor
    // takes (TRegionTextEdit::MaxTextLength), with a message that says so.
    // A file not loaded is never written: the current item's text then goes
    // into a new file of the project's.
    TLoad LoadRtfFile(const QString& AFileName);
    // The message that refuses AFileName as longer than the editor takes;
    // empty when it is not (or cannot be read).
    static QString TooLongRefusal(const QString& AFileName);
    // A Word or WPS document converted when the dialog shows (new-item mode).
    void SetDocumentFile(const QString& AFileName) { FDocumentFile = AFileName; }
    QString DocumentFile() const { return FDocumentFile; }
    void SetOnSaved(TSavedEvent AHandler) { FOnSaved = std::move(AHandler); }
    // The screen's colour mode and grey level, for the LED colour picker.
    void SetColorMode(quint8 AValue);
    void SetColorGrayed(quint8 AValue);
    // Sets the captions again from the language file.
    void Retranslate();

    // Saves the text into the region (also done when the dialog closes).
    void ToolButtonSaveClick();
    // The editor's text changed; AByCode forces the apply.
    void edtRegionTextChange(bool AByCode);

    bool Edited() const { return FEdited; }
    bool IsConverting() const;
    TRegionTextEdit* Editor() const { return edtRegionText; }

    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QToolButton* ToolButtonBold = nullptr;
    QToolButton* ToolButtonItalic = nullptr;
    QToolButton* ToolButtonUnderline = nullptr;
    TLedColorPickerButton* cmbFontColor = nullptr;
    QToolButton* ToolButtonLeft = nullptr;
    QToolButton* ToolButtonCenter = nullptr;
    QToolButton* ToolButtonRight = nullptr;
    QToolButton* ToolButtonTop = nullptr;
    QToolButton* ToolButtonVCenter = nullptr;
    QToolButton* ToolButtonBottom = nullptr;
    QSpinBox* edtWordSpace = nullptr;
    QSpinBox* edtLineSpace = nullptr;
    QSpinBox* edtVer = nullptr;
    TRegionTextEdit* edtRegionText = nullptr;

Q_SIGNALS:
    // A document conversion has ended (its text, if any, is in the editor).
    void DocumentConverted(bool ASuccess);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void done(int AResult) override;

private:
    // The format new text takes in an empty editor: the language's default
    // font and size, red.
    void ApplyStartFormat();
    void ApplyToItem(bool AForce);
    void AdjustPageWidth();
    void SelectionChange();
    void FontColorChange();
    void SetVertical(int AAlignment);
    void SetParagraphAlignment(Qt::Alignment AAlignment);
    void ApplyCharFormat(const std::function<void(class QTextCharFormat&)>& ASet);
    void ConvertDocument();
    void DocumentReady(const QString& AFileName);
    // Ends a conversion still running (its document is dropped) and gives
    // the cursor back: closing the editor never leaves the wait cursor.
    void StopConversion();
    void RestoreCursor();

    // The tool bar's two groups (formatting and spacing), side by side
    // where the screen is wide enough, else one under the other.
    QBoxLayout* FToolRows = nullptr;
    bool FFirstShow = true;
    bool FApplied = false;
    QString FAppliedRtf;
    bool FEdited = false;
    bool FNewItem = false;
    // The item's file was not loaded: a save writes a new file.
    bool FItemFileNotLoaded = false;
    TSavedEvent FOnSaved;
    quint8 FColorMode = 0;
    quint8 FColorGrayed = 0;
    bool FActive = false;
    TPictureRegionInfo* FRegionInfo = nullptr;
    QString FDocumentFile;
    std::unique_ptr<TDocumentRtfConverter> FConverter;
    QString FConvertedFile;
    // The wait cursor of a conversion is set.
    bool FWaitCursor = false;
};
