// The picture library browser: the thumbnails of one library category in an
// icon list (several may be selected) and, beside it, the picture under the
// mouse at full size (animated for the animated categories). OK with no
// picture selected tells the user and keeps the dialog open.
//
// Runs on the user-interface thread.
#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QMovie;
class QBuffer;

class TDlgSystemResources : public QDialog
{
    Q_OBJECT

public:
    // The dialog of library category ACategory (0..9); a category outside
    // the library leaves the list empty.
    TDlgSystemResources(QWidget* AParent, int ACategory);
    ~TDlgSystemResources() override;

    int Category() const { return FCategory; }
    // The indexes of the selected pictures within the category, ascending.
    QList<int> SelectedIndexes() const;
    // Shows picture AIndex of the category full size; nothing when it is
    // already shown or does not load. -1 is the start value.
    void ShowPicture(int AIndex);
    int CurrentPicture() const { return FCurrentPicture; }
    QListWidget* ListViewResources() const { return FList; }

    void accept() override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FillList();
    QString Text(const QString& AKey, const QString& ADefault) const;

    int FCategory = 0;
    int FCurrentPicture = -1;
    QListWidget* FList = nullptr;
    QLabel* FImageCurrent = nullptr;
    QMovie* FMovie = nullptr;
    QBuffer* FMovieData = nullptr;
};
