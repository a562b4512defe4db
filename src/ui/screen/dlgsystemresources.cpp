/*
 * A picture picker for one resource category. The constructor builds an icon grid of the
 * category's thumbnails, a preview label and the choose and cancel buttons, then fills the grid.
 * Moving the mouse over a thumbnail loads that library picture into the preview, played as a movie
 * for gif categories and decoded as BMP otherwise. Several items can be selected. SelectedIndexes
 * reports their rows in ascending order, and accept refuses to close with nothing selected.
 */
#include "ui/screen/dlgsystemresources.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/graphics/ledbitmap.h"
#include "render/pictures/resourcehelper.h"
#include "ui/app/formtranslator.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString KFormClass = QStringLiteral("TDlgSystemResources");

} // namespace

TDlgSystemResources::TDlgSystemResources(QWidget* AParent, int ACategory)
    : QDialog(AParent)
    , FCategory(ACategory)
{
    setWindowTitle(QStringLiteral("资源选择窗口"));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListViewResources"));
    FList->setViewMode(QListView::IconMode);
    // The grid's icons and the preview label share ThumbnailSize.
    FList->setIconSize(QSize(ResourceHelper::ThumbnailSize, ResourceHelper::ThumbnailSize));
    FList->setGridSize(QSize(130, 140));
    FList->setResizeMode(QListView::Adjust);
    FList->setMovement(QListView::Static);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Mouse tracking on the viewport delivers move events without a pressed button, and the event
    // filter installed below receives them for the hover preview.
    FList->setMouseTracking(true);
    FList->viewport()->setMouseTracking(true);
    FList->viewport()->installEventFilter(this);
    FList->setMinimumSize(560, 420);

    FImageCurrent = new QLabel(this);
    FImageCurrent->setObjectName(QStringLiteral("ImageCurrent"));
    FImageCurrent->setFixedSize(ResourceHelper::ThumbnailSize, ResourceHelper::ThumbnailSize);
    FImageCurrent->setAlignment(Qt::AlignCenter);
    FImageCurrent->setStyleSheet(QStringLiteral("background: black"));

    auto* OkButton = new QPushButton(QStringLiteral("选择"), this);
    OkButton->setObjectName(QStringLiteral("btnOK"));
    OkButton->setDefault(true);
    auto* CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("btnCancel"));
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* Side = new QVBoxLayout;
    Side->addWidget(FImageCurrent);
    Side->addStretch();
    Side->addWidget(OkButton);
    Side->addWidget(CancelButton);
    auto* Layout = new QHBoxLayout(this);
    Layout->addWidget(FList, 1);
    Layout->addLayout(Side);

    TFormTranslator().TranslateForm(this);
    // Filled after translation, once every widget is in place.
    FillList();
}

TDlgSystemResources::~TDlgSystemResources() = default;

QString TDlgSystemResources::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KFormClass, AKey, ADefault);
}

// A null thumbnail list leaves the grid empty. Items are appended in order, so each item's stored
// index equals its row. The preview starts on the first thumbnail.
void TDlgSystemResources::FillList()
{
    FList->clear();
    const std::unique_ptr<ResourceHelper::TBitmapList> Thumbnails = ResourceHelper::LoadCategoryThumbnails(FCategory);
    if (!Thumbnails)
        return;
    for (int Index = 0; Index < Thumbnails->Count(); ++Index) {
        auto* Item = new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnails->Items(Index)->Image())), QString(), FList);
        Item->setData(Qt::UserRole, Index);
    }
    if (Thumbnails->Count() > 0)
        FImageCurrent->setPixmap(QPixmap::fromImage(Thumbnails->Items(0)->Image()));
}

// selectedItems is not necessarily in row order, so the rows are sorted. Selecting row 5 and then
// row 2 yields [2, 5].
QList<int> TDlgSystemResources::SelectedIndexes() const
{
    QList<int> Result;
    for (const QListWidgetItem* Item : FList->selectedItems())
        Result.append(FList->row(Item));
    std::sort(Result.begin(), Result.end());
    return Result;
}

// FCurrentPicture is updated before loading, so a failed load is not retried on every mouse move
// over the same item. Only a result of 1 counts as loaded, and any other result keeps the previous
// preview.
void TDlgSystemResources::ShowPicture(int AIndex)
{
    if (AIndex == FCurrentPicture)
        return;
    FCurrentPicture = AIndex;
    QByteArray Data;
    if (ResourceHelper::LoadLibraryPicture(FCategory, AIndex, Data) != 1)
        return;
    // The movie reads from the buffer, so the movie is stopped and deleted before its buffer.
    if (FMovie) {
        FMovie->stop();
        delete FMovie;
        FMovie = nullptr;
        delete FMovieData;
        FMovieData = nullptr;
    }
    if (ResourceHelper::IsGifCategory(FCategory)) {
        // The buffer must stay alive as long as the movie that plays from it. Both belong to the
        // dialog and are replaced together.
        FMovieData = new QBuffer(this);
        FMovieData->setData(Data);
        FMovieData->open(QIODevice::ReadOnly);
        FMovie = new QMovie(FMovieData, "gif", this);
        FImageCurrent->setMovie(FMovie);
        FMovie->start();
    } else {
        QImage Picture;
        // A picture that fails to decode leaves the previous preview in place.
        if (Picture.loadFromData(Data, "BMP"))
            FImageCurrent->setPixmap(QPixmap::fromImage(Picture));
    }
}

bool TDlgSystemResources::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FList->viewport() && AEvent->type() == QEvent::MouseMove) {
        // itemAt returns null over empty grid space, and then the preview stays unchanged.
        if (const QListWidgetItem* Item = FList->itemAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint()))
            ShowPicture(FList->row(Item));
    }
    // The event is passed on, so the list still handles mouse moves itself.
    return QDialog::eventFilter(AWatched, AEvent);
}

// The choose button is connected to accept, so this check applies to the button and to the default
// key alike.
void TDlgSystemResources::accept()
{
    if (FList->selectedItems().isEmpty()) {
        ShowInfoBox(this,
                    Text(QStringLiteral("Messages.PromptNoSelected"),
                         QStringLiteral("没有图片被选择，请点击图片选择，或者拖拽进行多选。")),
                    windowTitle());
        return;
    }
    QDialog::accept();
}
