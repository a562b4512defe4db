// The multi-line rich-text editor of the rich-text editor dialog: a QTextEdit
// that shows and edits the document of a TSignOleRichEdit (read and written
// as RTF by the program's own reader and writer, every character keeping its
// LED colour index), wrapping at a fixed page width in pixels (the region's
// width in dots). Ctrl+A selects all when there is text; pasted content goes
// in as text in the format at the caret.
#pragma once

#include <QTextEdit>

#include <memory>

class TSignOleRichEdit;

class TRtfPageEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TRtfPageEdit(QWidget* AParent = nullptr);
    ~TRtfPageEdit() override;

    // The document with its selection, kept equal to the editor's selection.
    TSignOleRichEdit& Rich() const { return *FRich; }

    // The width at which the text wraps, in pixels; 0 until set.
    int PageWidth() const { return FPageWidth; }
    void SetPageWidth(int AWidth);

Q_SIGNALS:
    // The selection or the caret moved.
    void SelectionMoved();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void insertFromMimeData(const QMimeData* ASource) override;

private:
    void SyncSelection();

    std::unique_ptr<TSignOleRichEdit> FRich;
    int FPageWidth = 0;
};
