// The rich-text editor of the text frame and of the rich-text editor dialog: a
// QTextEdit that shows and edits the document of a TSignOleRichEdit, so that
// its content is read and written as RTF by the program's own reader and
// writer and every character keeps its LED colour index. One-line (the text
// frame's): Enter inserts nothing (the text stays one paragraph) and pasted
// text loses its trailing line breaks. Multi-line (the dialog's page): Enter
// starts a paragraph and the text wraps at a page width. The context menu
// offers copy, paste and select all.
//
// The text holds at most MaxTextLength characters (UTF-16 code units, as the
// document counts them: an emoji takes two): a paste, a drop, a typed
// character of any kind or an input method's text that would make it longer
// is refused whole, with a message that names the limit.
#pragma once

#include <QTextEdit>

#include <memory>

class QAction;
class QMenu;
class TSignOleRichEdit;

class TRegionTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    // The most characters the text may hold. A sign shows a region's text
    // as one line running through the region: 65,536 characters take hours
    // to pass by, while the region is laid out again, saved and previewed
    // in moments.
    static constexpr int MaxTextLength = 65536;
    // For the user, in the language of the language handler: that a text of
    // ALength characters is more than the text may hold, with the limit.
    static QString TooLongMessage(qsizetype ALength);

    explicit TRegionTextEdit(QWidget* AParent = nullptr);
    ~TRegionTextEdit() override;

    // The document with its selection, kept equal to the editor's selection.
    TSignOleRichEdit& Rich() const { return *FRich; }

    // Pastes the clipboard's text, then removes the line breaks it left at
    // the end of the text.
    void PasteTrimmed();

    // Multi-line editing (off at construction).
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool AValue) { FMultiLine = AValue; }
    // The width at which the text wraps, in pixels (the region's width in
    // dots); 0, the start value, wraps nowhere. Values below 1 are ignored.
    int PageWidth() const { return FPageWidth; }
    void SetPageWidth(int AWidth);

    QMenu* PopupMenuEditor = nullptr;
    QAction* mnuEditorCopy = nullptr;
    QAction* mnuEditorPaste = nullptr;
    QAction* mnuEditorSelectAll = nullptr;

Q_SIGNALS:
    // The user moved the selection or the caret.
    void SelectionMoved();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void insertFromMimeData(const QMimeData* ASource) override;

private:
    // The characters AText adds to the document, in the unit of the limit.
    static qsizetype HeldLength(const QString& AText);
    // Whether the text control writes the key's text into the document.
    static bool KeyWrites(const QKeyEvent& AEvent);
    // Whether AAdded characters may take the selection's place within the
    // limit; when not, the user is told so.
    bool HasRoomFor(qsizetype AAdded);
    // Copies the editor's selection into the document's.
    void SyncSelection();

    std::unique_ptr<TSignOleRichEdit> FRich;
    bool FMultiLine = false;
    int FPageWidth = 0;
};
