/*
 * Edits one picture for preview and saving. The loaded file is kept unchanged in FSourceBitmap,
 * and every render starts again from it: it applies the summed rotation angle, then the two mirror
 * flags, into FWorkBitmap, reduces that by the output entry and the three channel thresholds, and
 * copies the result into FOutputBitmap, which the preview label shows and Save writes. The size
 * entry only places the label inside the region frame and never alters the pixels. OpenForRegion
 * or Open must load a picture first; until then Render, ApplySize and Save do nothing. The slider
 * values are the thresholds used, and each edit reaches its slider only when it is validated or
 * stepped by its up-down.
 */
#include "ui/editors/formpicedit.h"

#include "common/core/common.h"
#include "common/graphics/picturefilecheck.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/savetarget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Serves both as the dialog's object name and as the language section that Text and the save
// messages read from.
const QString KFormClass = QStringLiteral("TFormPicEdit");

// The format the item's file is written in: its own by the name's extension
// when Qt can write it, else BMP.
QByteArray WriteFormatOf(const QString& AFileName)
{
    // Example: "logo.PNG" gives "png" when QImageWriter lists it; "logo", with no suffix, or a
    // suffix Qt cannot write gives "bmp".
    const QByteArray Suffix = QFileInfo(AFileName).suffix().toLower().toLatin1();
    if (!Suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(Suffix))
        return Suffix;
    return QByteArrayLiteral("bmp");
}

} // namespace

TFormPicEdit::TFormPicEdit(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(KFormClass);
    setWindowTitle(QStringLiteral("图片编辑"));

    // The preview: a black area with the region's frame and the picture in it.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(TPictureEditMath::PreviewWidth, TPictureEditMath::PreviewHeight);
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { background: black; border: 2px solid gray; }"));
    Shape2 = new QFrame(Shape1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral("#Shape2 { background: black; border: 1px solid aqua; }"));
    // Before any region is known, the frame is fitted with the preview's own size as the region
    // size; OpenForRegion fits it again to the real region.
    Shape2->setGeometry(TPictureEditMath::RegionFrame(QRect(QPoint(0, 0), Shape1->size()), Shape1->size()));
    Image1 = new QLabel(Shape1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // The label sits one pixel inside the frame on every side, so the frame's 1-pixel border stays
    // visible; ApplySize later places it from the frame's geometry.
    Image1->setGeometry(Shape2->geometry().adjusted(1, 1, -1, -1));

    cbbPixelNum = new QComboBox(this);
    cbbPixelNum->setObjectName(QStringLiteral("cbbPixelNum"));
    cbbPixelNum->addItems({QStringLiteral("单色"), QStringLiteral("双色"), QStringLiteral("全彩")});
    cbbSize = new QComboBox(this);
    cbbSize->setObjectName(QStringLiteral("cbbSize"));
    cbbSize->addItems(
        {QStringLiteral("原图"), QStringLiteral("高度适应"), QStringLiteral("宽度适应"), QStringLiteral("全适应")});
    cbbReverse = new QComboBox(this);
    cbbReverse->setObjectName(QStringLiteral("cbbReverse"));
    cbbReverse->addItems(
        {QStringLiteral("左旋90度"), QStringLiteral("右旋90度"), QStringLiteral("水平翻转"), QStringLiteral("垂直翻转")});
    // The list starts with no step chosen, because the rotation and flips are held in FAngle and
    // the flip flags, not in the list.
    cbbReverse->setCurrentIndex(-1);

    auto* GroupBox3 = new QGroupBox(QStringLiteral("颜色过滤"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* Filters = new QGridLayout(GroupBox3);
    const struct
    {
        const char* Check;
        const char* Edit;
        const char* Track;
        const char* UpDown;
        const char* Colour;
    } Names[3] = {{"chkRed", "edtRed", "TrackBar3", "UpDown7", "red"},
                  {"chkGreen", "edtGreen", "TrackBar4", "UpDown8", "lime"},
                  {"chkBlue", "edtBlue", "TrackBar5", "UpDown9", "blue"}};
    // Each channel row is built the same way from Names[I]. Index 0 is red, 1 green and 2 blue,
    // the order in which Thresholds reads them.
    for (int I = 0; I < 3; ++I) {
        TChannel& Channel = FChannels[I];
        Channel.Check = new QCheckBox(GroupBox3);
        Channel.Check->setObjectName(QLatin1String(Names[I].Check));
        Channel.Check->setChecked(true);
        Channel.Check->setStyleSheet(QStringLiteral("QCheckBox { background: %1; }").arg(QLatin1String(Names[I].Colour)));
        Channel.Check->setFixedWidth(28);
        Channel.Edit = new QLineEdit(QStringLiteral("128"), GroupBox3);
        Channel.Edit->setObjectName(QLatin1String(Names[I].Edit));
        // Digits only; the number itself is checked when the edit is left.
        Channel.Edit->setValidator(new QIntValidator(0, 99999, Channel.Edit));
        Channel.Edit->setFixedWidth(48);
        Channel.Track = new QSlider(Qt::Horizontal, GroupBox3);
        Channel.Track->setObjectName(QLatin1String(Names[I].Track));
        Channel.Track->setRange(0, 255);
        Channel.Track->setValue(128);
        // The up-down beside the edit: one step up or down per click.
        Channel.UpDown = new QWidget(GroupBox3);
        Channel.UpDown->setObjectName(QLatin1String(Names[I].UpDown));
        auto* Arrows = new QVBoxLayout(Channel.UpDown);
        Arrows->setContentsMargins(0, 0, 0, 0);
        Arrows->setSpacing(0);
        // Delta +1 builds the up arrow and -1 the down arrow; auto-repeat sends repeated clicks
        // while an arrow is held, each one step.
        for (const int Delta : {1, -1}) {
            auto* Arrow = new QToolButton(Channel.UpDown);
            Arrow->setObjectName(QLatin1String(Names[I].UpDown) + (Delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
            Arrow->setArrowType(Delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            Arrow->setAutoRepeat(true);
            Arrow->setFixedSize(16, 11);
            Arrows->addWidget(Arrow);
            connect(Arrow, &QToolButton::clicked, this, [this, I, Delta] { UpDownClick(FChannels[I], Delta); });
        }
        Filters->addWidget(Channel.Check, I, 0);
        Filters->addWidget(Channel.Edit, I, 1);
        Filters->addWidget(Channel.UpDown, I, 2);
        Filters->addWidget(Channel.Track, I, 3);
        // Leaving an edit is what carries its typed number to the slider; typing alone changes
        // nothing in the picture.
        connect(Channel.Edit, &QLineEdit::editingFinished, this, [this, I] { ValidateChannel(FChannels[I]); });
        // The slider holds the channel's value. Its change writes the number back into the edit
        // and re-renders, so a slider change made by ValidateChannel or UpDownClick renders once,
        // through here.
        connect(Channel.Track, &QSlider::valueChanged, this, [this, I](int AValue) {
            FChannels[I].Edit->setText(QString::number(AValue));
            Render();
        });
    }
    chkRed = FChannels[0].Check;
    chkGreen = FChannels[1].Check;
    chkBlue = FChannels[2].Check;
    edtRed = FChannels[0].Edit;
    edtGreen = FChannels[1].Edit;
    edtBlue = FChannels[2].Edit;
    TrackBar3 = FChannels[0].Track;
    TrackBar4 = FChannels[1].Track;
    TrackBar5 = FChannels[2].Track;
    UpDown7 = FChannels[0].UpDown;
    UpDown8 = FChannels[1].UpDown;
    UpDown9 = FChannels[2].UpDown;

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));

    // AddRow adds a new grid row: the caption, named so the language file can translate it, in
    // column 0 and its control in column 1.
    auto* Options = new QGridLayout;
    auto AddRow = [&](const QString& AName, const QString& ADefault, QWidget* AControl) {
        auto* Caption = new QLabel(ADefault, this);
        Caption->setObjectName(AName);
        const int Row = Options->rowCount();
        Options->addWidget(Caption, Row, 0);
        Options->addWidget(AControl, Row, 1);
    };
    AddRow(QStringLiteral("lblPixelNum"), QStringLiteral("输出颜色："), cbbPixelNum);
    AddRow(QStringLiteral("lblSize"), QStringLiteral("大小："), cbbSize);
    AddRow(QStringLiteral("lblReverse"), QStringLiteral("旋转方式："), cbbReverse);
    auto* Side = new QVBoxLayout;
    Side->addLayout(Options);
    Side->addWidget(GroupBox3);
    Side->addStretch();
    Side->addWidget(btnSave);
    auto* Layout = new QHBoxLayout(this);
    Layout->addWidget(Shape1, 0, Qt::AlignTop);
    Layout->addLayout(Side);

    // A new output colour mode re-renders from the source; a new size entry only places the
    // preview again.
    connect(cbbPixelNum, &QComboBox::currentIndexChanged, this, [this] { Render(); });
    connect(cbbSize, &QComboBox::currentIndexChanged, this, [this] { ApplySize(); });
    // Every choice is one step, also the same entry chosen again.
    connect(cbbReverse, &QComboBox::activated, this, &TFormPicEdit::ApplyStep);
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    // Translation runs after every control exists and has its object name.
    TFormTranslator().TranslateForm(this);
}

TFormPicEdit::~TFormPicEdit() = default;

QString TFormPicEdit::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KFormClass, AKey, ADefault);
}

bool TFormPicEdit::OpenForRegion(const QString& AFileName, const QRect& ARegionRect, int AColorMode,
                                 bool AProjectsFile)
{
    // A missing file is refused without a message; only a file that exists but cannot be shown
    // gets one.
    if (!QFileInfo::exists(AFileName))
        return false;
    // A picture that cannot be shown opens nothing; the user learns why.
    QImage Picture;
    if (const QString Refusal = TPictureFileCheck::Refusal(AFileName, &Picture); !Refusal.isEmpty()) {
        ShowWarningBox(parentWidget() ? parentWidget() : this, Refusal, windowTitle());
        return false;
    }
    // Nothing above changed the dialog's state, so a failed open leaves the previous picture as it
    // was.
    FFromRegion = true;
    FItemFile = AFileName;
    // A file the project made is its own save target. For the user's file the target stays empty,
    // so the first Save picks a new project file.
    FSaveFile = AProjectsFile ? AFileName : QString();
    Shape2->setGeometry(TPictureEditMath::RegionFrame(QRect(QPoint(0, 0), Shape1->size()), ARegionRect.size()));
    Image1->setGeometry(Shape2->geometry().adjusted(1, 1, -1, -1));
    FSourceBitmap = Picture.convertToFormat(QImage::Format_RGB32);
    FWorkBitmap = FSourceBitmap;
    // A new picture starts with no rotation or mirroring, since these are applied to FSourceBitmap
    // on every render.
    FAngle = 0;
    FFlipHorizontal = false;
    FFlipVertical = false;
    {
        // Signals are blocked so setting the entries neither renders nor resizes half-way. The
        // ApplySize and ReduceAndShow calls below do that work, and ReduceAndShow, unlike Render,
        // leaves FModified as it is.
        const QSignalBlocker Blocker(cbbPixelNum);
        // A mode outside 0..2 (Open passes -1) selects no entry, and the reduction then receives
        // index -1.
        cbbPixelNum->setCurrentIndex(AColorMode >= 0 && AColorMode <= 2 ? AColorMode : -1);
    }
    {
        const QSignalBlocker Blocker(cbbSize);
        cbbSize->setCurrentIndex(TPictureEditMath::SizeOriginal);
    }
    ApplySize();
    ReduceAndShow();
    return true;
}

bool TFormPicEdit::Open(const QString& AFileName)
{
    // The preview's own rectangle stands in as the region, so the frame fills the preview; -1
    // keeps the colours.
    if (!OpenForRegion(AFileName, QRect(QPoint(0, 0), Shape1->size()), -1))
        return false;
    // The region state that OpenForRegion set is undone here, so Save asks the user for a name
    // instead of writing a project file.
    FFromRegion = false;
    FItemFile.clear();
    FSaveFile.clear();
    return true;
}

void TFormPicEdit::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Each showing starts at fit-both. If the entry was already fit-both, no index change is
    // signalled, hence the explicit ApplySize.
    cbbSize->setCurrentIndex(TPictureEditMath::SizeFitBoth);
    ApplySize();
}

TPictureEditMath::TThresholds TFormPicEdit::Thresholds() const
{
    TPictureEditMath::TThresholds Result;
    // Thresholds come from the sliders, not the edits, which may hold text not yet validated.
    Result.Red = FChannels[0].Track->value();
    Result.Green = FChannels[1].Track->value();
    Result.Blue = FChannels[2].Track->value();
    Result.RedChecked = FChannels[0].Check->isChecked();
    Result.GreenChecked = FChannels[1].Check->isChecked();
    Result.BlueChecked = FChannels[2].Check->isChecked();
    return Result;
}

void TFormPicEdit::ApplyStep(int AStep)
{
    switch (AStep) {
    case 0:
        // A left quarter turn is added as 270 and a right one as 90. The sum is not wrapped here,
        // so two left turns pass 540 to RotateBitmap.
        FAngle += 270;
        break;
    case 1:
        FAngle += 90;
        break;
    case 2:
        FFlipHorizontal = !FFlipHorizontal;
        break;
    case 3:
        FFlipVertical = !FFlipVertical;
        break;
    // Index -1 or any other value changes nothing and does not render.
    default:
        return;
    }
    Render();
}

void TFormPicEdit::Render()
{
    if (FSourceBitmap.isNull())
        return;
    // Rendering always restarts from the untouched source, so a new step is never applied to an
    // already reduced picture. The order is rotation, then the left-right mirror, then the
    // top-bottom mirror.
    FWorkBitmap = TPictureEditMath::RotateBitmap(FSourceBitmap, FAngle).convertToFormat(QImage::Format_RGB32);
    if (FFlipHorizontal)
        FWorkBitmap = TPictureEditMath::MirrorBitmap(FWorkBitmap, false);
    if (FFlipVertical)
        FWorkBitmap = TPictureEditMath::MirrorBitmap(FWorkBitmap, true);
    ReduceAndShow();
    // Only a render marks the picture changed; loading shows it through ReduceAndShow alone.
    FModified = true;
}

void TFormPicEdit::ReduceAndShow()
{
    TPictureEditMath::ReduceColors(FWorkBitmap, cbbPixelNum->currentIndex(), Thresholds());
    // A deep copy, so the FWorkBitmap of a later render does not share pixels with what Save
    // writes.
    FOutputBitmap = FWorkBitmap.copy();
    Image1->setPixmap(QPixmap::fromImage(FOutputBitmap));
    // A quarter turn swaps width and height, so the label is placed again for the new size.
    ApplySize();
}

void TFormPicEdit::ApplySize()
{
    if (FOutputBitmap.isNull())
        return;
    const QRect Rect = TPictureEditMath::DisplayRect(Shape2->geometry(), FOutputBitmap.size(), cbbSize->currentIndex(),
                                                     Image1->pos());
    Image1->setGeometry(Rect);
}

void TFormPicEdit::ValidateChannel(const TChannel& AChannel)
{
    const TPictureEditMath::TThresholdText Result = TPictureEditMath::ValidateThreshold(AChannel.Edit->text());
    AChannel.Edit->setText(Result.Text);
    // When the text does not call for a render, only the corrected text is written back.
    if (!Result.Render)
        return;
    // If the slider already holds the value, setValue emits nothing, so the else branch renders
    // directly; otherwise the slider's handler renders.
    if (AChannel.Track->value() != Result.Value)
        AChannel.Track->setValue(Result.Value); // renders
    else
        Render();
}

void TFormPicEdit::UpDownClick(const TChannel& AChannel, int ADelta)
{
    // The edit's number (0 when it holds none) one step on, within 0..255.
    const int Value = std::clamp(AChannel.Edit->text().toInt() + ADelta, 0, 255);
    AChannel.Edit->setText(QString::number(Value));
    // Example: with the edit at "255", the up arrow gives 256, clamped to 255; the slider is
    // already there, so Render is called directly. An empty edit with the down arrow gives -1,
    // clamped to 0.
    if (AChannel.Track->value() != Value)
        AChannel.Track->setValue(Value); // renders
    else
        Render();
}

bool TFormPicEdit::Save()
{
    if (FOutputBitmap.isNull())
        return false;
    // A region item saves to FSaveFile once it is known: the project's own file, or the new file
    // of an earlier save.
    QString FileName = FSaveFile;
    if (FFromRegion && FileName.isEmpty()) {
        // The user's own picture stays as it is: the edited one goes into
        // the project folder, named after it.
        QString Base = QFileInfo(FItemFile).fileName();
        // Every ".bmp" is removed, in any case, before one is added: "Logo.BMP" becomes
        // "Logo.bmp", while "photo.png" becomes "photo.png.bmp".
        Base.remove(QStringLiteral(".bmp"), Qt::CaseInsensitive);
        FileName = GSystemConfigHandler()->GetUniqueProjectFileName(Base + QStringLiteral(".bmp"));
    }
    if (!FFromRegion) {
        const QString Filter = QStringLiteral("*.bmp");
        const QString Chosen = FSaveFileDialog ? FSaveFileDialog(windowTitle(), Filter)
                                               : QFileDialog::getSaveFileName(this, windowTitle(), QString(), Filter);
        // The dialog asked about the name as typed; ".bmp" added to it names
        // another file, which is asked about before it is replaced.
        FileName = SaveTarget::FromDialog(this, Chosen, QStringLiteral(".bmp"), windowTitle());
        if (FileName.isEmpty())
            return false;
    }
    // The picture is encoded in memory first, so an encoding failure writes nothing to disk.
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    // A region item keeps its file's own format when Qt can write it; a picture edited on its own
    // is always BMP.
    QImageWriter Writer(&Buffer, FFromRegion ? WriteFormatOf(FileName) : QByteArrayLiteral("bmp"));
    bool Written = Writer.write(FOutputBitmap);
    // The writer's error text is kept for the message; a file-write failure replaces it with the
    // exception's message.
    QString Error = Writer.errorString();
    if (Written) {
        try {
            TSafeFileWriter::WriteFile(FileName, Data);
        } catch (const EFileWriteError& E) {
            Written = false;
            Error = E.Message();
        }
    }
    const QString Caption = Text(QStringLiteral("Messages.Hint"), QStringLiteral("提示"));
    if (!Written) {
        ShowErrorBox(this,
                     GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.SaveFail"),
                                                    QStringLiteral("%s 文件保存失败：%s"), {FileName, Error}),
                     Caption);
        return false;
    }
    FModified = false;
    // The first save of a user's picture fixes the target, so later saves replace the same project
    // file instead of making another.
    if (FFromRegion)
        FSaveFile = FileName;
    // The handler is told of the file before the success message is shown.
    if (FOnSaved)
        FOnSaved(FileName);
    ShowInfoBox(this,
                GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.SaveSuccess"),
                                               QStringLiteral("%s 文件保存成功"), {FileName}),
                Caption);
    return true;
}
