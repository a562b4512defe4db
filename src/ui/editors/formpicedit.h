// The picture editor of a picture item: shows the picture in a frame with the
// region's proportions, turns it in quarter turns, mirrors it, reduces it to
// the screen's colours with three channel thresholds and saves the result.
// Working on a region item, saving leaves a picture of the user's own as it
// is: the first save writes a new BMP file into the project folder, named
// after the item's file, and later saves replace that one; a file the
// project made for the item is replaced in place. Files are written new,
// then renamed over the old. Otherwise the user names a BMP file (".bmp"
// added to a name without it, and a file of that name asked about before it
// is replaced). Success is reported only once the file is written.
//
// Runs on the user-interface thread.
#pragma once

#include "render/pictures/pictureeditmath.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TFormPicEdit : public QDialog
{
    Q_OBJECT

public:
    // Called after each save with the saved file's full name.
    using TSavedEvent = std::function<void(const QString& AFileName)>;

    explicit TFormPicEdit(QWidget* AParent = nullptr);
    ~TFormPicEdit() override;

    // Loads AFileName for a region item: the frame takes the region's size
    // (ARegionRect, in dots), the output entry the colour mode (0 single,
    // 1 dual, 2 full colour; another value selects none and keeps the
    // colours). AProjectsFile: the file was made by the project for the item
    // (saves may replace it); otherwise it is the user's and is never
    // written. False, and nothing changes, when the file does not exist; also
    // when it cannot be shown (TPictureFileCheck), after telling the user
    // the file and the reason.
    bool OpenForRegion(const QString& AFileName, const QRect& ARegionRect, int AColorMode,
                       bool AProjectsFile = false);
    // Loads AFileName to edit on its own, for no region item: the frame
    // fills the preview, the colours are kept, and Save writes a BMP file
    // the user chooses. False as for OpenForRegion.
    bool Open(const QString& AFileName);

    // Stands for the save dialog of Save without a region item (tests):
    // returns the name as the dialog would, empty for Cancel.
    using TSaveFileDialog = std::function<QString(const QString& ATitle, const QString& AFilter)>;
    void SetSaveFileDialog(TSaveFileDialog ADialog) { FSaveFileDialog = std::move(ADialog); }

    // The handler is told each saved file; for a region item it makes the
    // item show that file.
    void SetOnSaved(TSavedEvent AHandler) { FOnSaved = std::move(AHandler); }

    // The rotation and mirroring steps, as the "rotation" list's entries:
    // 0 left quarter turn, 1 right quarter turn, 2 left-right, 3 top-bottom.
    void ApplyStep(int AStep);
    // Writes the picture shown; false (after telling the user) on failure.
    bool Save();

    int Angle() const { return FAngle; }
    bool Modified() const { return FModified; }
    // The picture as shown and as it will be saved.
    const QImage& OutputBitmap() const { return FOutputBitmap; }

    // Controls, named as the language file translates them.
    QComboBox* cbbPixelNum = nullptr;
    QComboBox* cbbSize = nullptr;
    QComboBox* cbbReverse = nullptr;
    QCheckBox* chkRed = nullptr;
    QCheckBox* chkGreen = nullptr;
    QCheckBox* chkBlue = nullptr;
    QLineEdit* edtRed = nullptr;
    QLineEdit* edtGreen = nullptr;
    QLineEdit* edtBlue = nullptr;
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QSlider* TrackBar5 = nullptr;
    // The channels' up-downs; each holds its arrow buttons, named after it
    // with "Up" and "Down".
    QWidget* UpDown7 = nullptr;
    QWidget* UpDown8 = nullptr;
    QWidget* UpDown9 = nullptr;
    QPushButton* btnSave = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    struct TChannel
    {
        QCheckBox* Check = nullptr;
        QLineEdit* Edit = nullptr;
        QSlider* Track = nullptr;
        QWidget* UpDown = nullptr;
    };

    void Render();
    void ReduceAndShow();
    void ApplySize();
    void ValidateChannel(const TChannel& AChannel);
    // An arrow of the channel's up-down: its edit and track bar move by
    // ADelta (kept within 0..255) and the picture is rendered.
    void UpDownClick(const TChannel& AChannel, int ADelta);
    TPictureEditMath::TThresholds Thresholds() const;
    QString Text(const QString& AKey, const QString& ADefault) const;

    int FAngle = 0;
    bool FFlipHorizontal = false;
    bool FFlipVertical = false;
    QImage FSourceBitmap;
    QImage FWorkBitmap;
    QImage FOutputBitmap;
    bool FModified = false;
    bool FFromRegion = false;
    QString FItemFile;
    // Where a region item's picture is saved: empty until the first save
    // when the item's file is the user's.
    QString FSaveFile;
    TSavedEvent FOnSaved;
    TSaveFileDialog FSaveFileDialog;
    TChannel FChannels[3];
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* Image1 = nullptr;
};
