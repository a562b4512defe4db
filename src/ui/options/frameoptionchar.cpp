/*
 * Edits the options of a TCharRegionInfo and sends a test text to the card. Bind ties each
 * coordinate edit and colour combo to getter and setter lambdas over FRegion. SetRegionInfo
 * replaces FRegion and then RefreshBindings reloads the controls. Every coordinate change, from
 * the edits or from the move and centre buttons, goes through StoreStart, which clamps the point
 * into the region and shows the kept value back. Font or size changes rerun MeasureCharWidth,
 * which sets a hidden size choice. TestClick runs at most one SendProtocolHelper worker at a time,
 * and TestCompleted or the destructor ends it through StopTestSend.
 */
#include "ui/options/frameoptionchar.h"

#include "card/protocol/sendprotocolhelper.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/screen/monitorinfo.h"
#include "render/clocks/clockmaker.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/optionwidgets.h"
#include "ui/controls/signspinedit.h"

#include <QComboBox>
#include <QToolButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

using namespace OptionWidgets;

namespace {

const QString KSection = QStringLiteral("TFrameOptionChar");

// A coordinate from 0 up to the int maximum, with its arrows hidden so it can only be typed. The
// region's own bounds are enforced later by StoreStart.
TSignSpinEdit* Coordinate(QWidget* AParent, const QString& AName)
{
    auto* Result = new TSignSpinEdit(AParent);
    Result->setObjectName(AName);
    Result->SetMin(0);
    Result->SetMax(std::numeric_limits<int>::max());
    Result->UpButton()->hide();
    Result->DownButton()->hide();
    return Result;
}

} // namespace

TFrameOptionChar::TFrameOptionChar(QWidget* AParent) : TOptionFrame(AParent)
{
    setObjectName(QStringLiteral("frmOptionChar"));
    QGroupBox* Box = Group(this, QStringLiteral("GroupBoxChar"), QStringLiteral("变量区域设置"));
    auto* Grid = new QGridLayout(Box);
    cmbFontName = List(Box, QStringLiteral("cmbFontName"), {});
    FillFontNames(cmbFontName);
    cmbFontName->setMinimumContentsLength(10);
    cmbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The named font is preferred. If it is missing, the first name is used, so the list has no
    // selection only when it is empty.
    SelectText(cmbFontName, QStringLiteral("宋体"));
    if (cmbFontName->currentIndex() < 0 && cmbFontName->count() > 0)
        cmbFontName->setCurrentIndex(0);
    cmbFontSize = List(Box, QStringLiteral("cmbFontSize"), FontSizes());
    // Selected by its text, so 16 becomes the default only if FontSizes offers it.
    SelectText(cmbFontSize, QStringLiteral("16"));
    edtStartX = Coordinate(Box, QStringLiteral("edtStartX"));
    edtStartY = Coordinate(Box, QStringLiteral("edtStartY"));
    btnLeft = Button(Box, QStringLiteral("btnLeft"), QStringLiteral("←"));
    btnRight = Button(Box, QStringLiteral("btnRight"), QStringLiteral("→"));
    btnUp = Button(Box, QStringLiteral("btnUp"), QStringLiteral("↑"));
    btnDown = Button(Box, QStringLiteral("btnDown"), QStringLiteral("↓"));
    btnCenter = Button(Box, QStringLiteral("btnCenter"), QStringLiteral("居中"));
    for (QPushButton* Move : {btnLeft, btnRight, btnUp, btnDown})
        Move->setFixedWidth(28);
    cbbTextColor = ColorCombo(Box, QStringLiteral("cbbTextColor"));
    cbbBackColor = ColorCombo(Box, QStringLiteral("cbbBackColor"));
    edtregionIndex = new QLineEdit(Box);
    edtregionIndex->setObjectName(QStringLiteral("edtregionIndex"));
    edtregionIndex->setReadOnly(true);
    // Shows the region number read-only; TestClick reads the number back from this text.
    edtregionIndex->setEnabled(false);
    edtregionIndex->setMaximumWidth(60);
    // Kept for the font file's size choice; not shown.
    cmbSelect = List(Box, QStringLiteral("cmbSelect"),
                     {QStringLiteral("16×16"), QStringLiteral("32×32"), QStringLiteral("48×48"), QStringLiteral("64×64")});
    cmbSelect->hide();
    // Holds the measured width as text and stays hidden as well.
    edtWidth = new QLineEdit(Box);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtWidth->hide();

    Grid->addWidget(Label(Box, QStringLiteral("LabelFontName"), QStringLiteral("字体：")), 0, 0);
    Grid->addWidget(cmbFontName, 0, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelFontSize"), QStringLiteral("大小：")), 0, 2);
    Grid->addWidget(cmbFontSize, 0, 3);
    Grid->addWidget(Label(Box, QStringLiteral("LabelStartX"), QStringLiteral("字符起始横坐标：")), 1, 0);
    Grid->addWidget(edtStartX, 1, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelStartY"), QStringLiteral("字符起始纵坐标：")), 2, 0);
    Grid->addWidget(edtStartY, 2, 1);
    auto* Moves = new QGridLayout;
    Moves->addWidget(btnUp, 0, 1);
    Moves->addWidget(btnLeft, 1, 0);
    Moves->addWidget(btnCenter, 1, 1);
    Moves->addWidget(btnRight, 1, 2);
    Moves->addWidget(btnDown, 2, 1);
    Grid->addLayout(Moves, 1, 2, 2, 2);
    Grid->addWidget(Label(Box, QStringLiteral("LabelTextColor"), QStringLiteral("文字颜色：")), 3, 0);
    Grid->addWidget(cbbTextColor, 3, 1);
    Grid->addWidget(Label(Box, QStringLiteral("LabelBackColor"), QStringLiteral("背景颜色：")), 3, 2);
    Grid->addWidget(cbbBackColor, 3, 3);
    Grid->addWidget(Label(Box, QStringLiteral("LabelRegionIndex"), QStringLiteral("区域编号：")), 4, 0);
    Grid->addWidget(edtregionIndex, 4, 1);

    QGroupBox* TextBox = Group(this, QStringLiteral("GroupBoxText"), QStringLiteral("编辑文字"));
    auto* TextLayout = new QVBoxLayout(TextBox);
    edText = new QPlainTextEdit(TextBox);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setMaximumHeight(80);
    btnTest = Button(TextBox, QStringLiteral("btnTest"), QStringLiteral("发送"));
    TextLayout->addWidget(edText);
    TextLayout->addWidget(btnTest, 0, Qt::AlignRight);

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Box);
    Layout->addWidget(TextBox);
    FixSpinEdits(this);

    // Any font or size change remeasures the digit width.
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, &TFrameOptionChar::MeasureCharWidth);
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this, &TFrameOptionChar::MeasureCharWidth);
    // The start point is kept inside the region (StoreStart shows what it kept).
    Bind(edtStartX, [this] { return int(FRegion->CharStartX()); },
         [this](int AX) { StoreStart(AX, FRegion->CharStartY()); });
    Bind(edtStartY, [this] { return int(FRegion->CharStartY()); },
         [this](int AY) { StoreStart(FRegion->CharStartX(), AY); });
    // The arrow buttons write directly rather than through Bind, so CanWrite gates them here. Each
    // moves one dot and StoreStart clamps the result, so Left at x 0 stays at 0 and marks nothing
    // changed.
    connect(btnLeft, &QPushButton::clicked, this, [this] {
        if (CanWrite())
            StoreStart(FRegion->CharStartX() - 1, FRegion->CharStartY());
    });
    connect(btnRight, &QPushButton::clicked, this, [this] {
        if (CanWrite())
            StoreStart(FRegion->CharStartX() + 1, FRegion->CharStartY());
    });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        if (CanWrite())
            StoreStart(FRegion->CharStartX(), FRegion->CharStartY() - 1);
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        if (CanWrite())
            StoreStart(FRegion->CharStartX(), FRegion->CharStartY() + 1);
    });
    // A region 25 wide gives x 12, since 12.5 rounds to 12, and one 27 wide gives 14.
    connect(btnCenter, &QPushButton::clicked, this, [this] {
        // Halves round to even.
        if (CanWrite())
            StoreStart(int(std::nearbyint(FRegion->GetWidth() / 2.0)), int(std::nearbyint(FRegion->GetHeight() / 2.0)));
    });
    Bind(cbbTextColor, [this] { return FRegion->TextColor(); }, [this](TColor AColor) {
        FRegion->SetTextColor(AColor);
        FRegion->DoChange();
        FRegion->Repaint();
    });
    // The back colour is the region's background colour too.
    Bind(cbbBackColor, [this] { return FRegion->BackColor(); }, [this](TColor AColor) {
        FRegion->SetBackColor(AColor);
        FRegion->BaseInfo()->Background()->SetBackgroundColor(AColor);
        FRegion->DoChange();
        FRegion->Repaint();
    });
    connect(btnTest, &QPushButton::clicked, this, &TFrameOptionChar::TestClick);
    // Measured once during construction, so the width and the size choice are set before any font
    // change.
    MeasureCharWidth();
}

void TFrameOptionChar::SetRegionInfo(TCharRegionInfo* ARegion)
{
    // A null region leaves the index text as it was.
    FRegion = ARegion;
    if (ARegion)
        edtregionIndex->setText(QString::number(ARegion->RegionIndex()));
    RefreshBindings();
}

QVariantList TFrameOptionChar::SendTextSettings() const
{
    // Font name, size text and plain text, in that order; the size stays text rather than a
    // number.
    return {cmbFontName->currentText(), cmbFontSize->currentText(), edText->toPlainText()};
}

void TFrameOptionChar::MeasureCharWidth()
{
    // While either list has no selection, the last measured width is kept.
    if (cmbFontName->currentIndex() < 0 || cmbFontSize->currentIndex() < 0)
        return;
    // The width of the digit 8 in the chosen font and size.
    FMeasuredWidth =
        ClockMaker::MeasureText(QStringLiteral("8"), cmbFontName->currentText(), cmbFontSize->currentText().toInt(), {})
            .width();
    edtWidth->setText(QString::number(FMeasuredWidth));
    // Above 64 dots the size choice stays as it was.
    for (int I = 0; I < 4; ++I)
        if (FMeasuredWidth <= 16 * (I + 1)) {
            cmbSelect->setCurrentIndex(I);
            break;
        }
}

void TFrameOptionChar::StoreStart(int AX, int AY)
{
    // Each coordinate is clamped to 0 up to the size inclusive, with a negative size treated as 0.
    // For width 64, an AX of 70 stores 64 and an AX of -1 stores 0.
    const int X = std::clamp(AX, 0, std::max(0, int(FRegion->GetWidth())));
    const int Y = std::clamp(AY, 0, std::max(0, int(FRegion->GetHeight())));
    // The change is judged before storing, so a move that clamps back to the old point stores the
    // same values without marking the region changed.
    const bool Changed = X != FRegion->CharStartX() || Y != FRegion->CharStartY();
    FRegion->SetCharStartX(X);
    FRegion->SetCharStartY(Y);
    {
        // The edits show what was actually stored, for example 64 after typing 70. These writes
        // happen inside a TBindGuard scope.
        TBindGuard Guard(*this);
        edtStartX->SetValue(X);
        edtStartY->SetValue(Y);
    }
    // Only a real change marks the region changed and repaints it.
    if (Changed) {
        FRegion->DoChange();
        FRegion->Repaint();
    }
}

TFrameOptionChar::~TFrameOptionChar()
{
    // A running test send is stopped and its worker deleted before the frame goes.
    StopTestSend();
}

void TFrameOptionChar::TestClick()
{
    TLanguageHandler* Texts = GLanguageHandler();
    const QString Caption = Texts->GetText(KSection, QStringLiteral("Caption"), QStringLiteral("变量区域"));
    // Without a region, or a region without a screen, the user is warned and nothing is sent.
    TMonitorInfo* Screen = FRegion ? FRegion->Screen() : nullptr;
    if (!Screen) {
        ShowWarningBox(this, Texts->GetText(KSection, QStringLiteral("Messages.NoScreen"), QStringLiteral("没有可发送的屏幕！")),
                       Caption);
        return;
    }
    // Only one test send runs at a time; a click while one is pending does nothing.
    if (FTestWorker)
        return;
    // The number comes from the index text and is cut to a signed 16-bit value: 70000 becomes
    // 4464, and empty text gives 0.
    const int Number = edtregionIndex->text().toInt();
    // The worker reads the link from a copy: the user may edit the screen
    // while it waits for the card.
    FTestWorker = new SendProtocolHelper(CardRequest::SendVariableText{int(qint16(Number)), edText->toPlainText()},
                                         SendProtocolHelper::WorkingCopy(*Screen), this);
    // Queued, so the result is handled on this frame's thread through its event loop.
    connect(FTestWorker, &SendProtocolHelper::Completed, this, &TFrameOptionChar::TestCompleted, Qt::QueuedConnection);
    // The button stays disabled until TestCompleted turns it back on.
    btnTest->setEnabled(false);
    FTestWorker->start();
}

void TFrameOptionChar::StopTestSend()
{
    if (!FTestWorker)
        return;
    // No further Completed from this worker reaches the frame after the disconnect. TestCompleted
    // also ignores a sender that is no longer FTestWorker.
    FTestWorker->disconnect(this);
    delete FTestWorker; // cancels the request and waits for the thread
    FTestWorker = nullptr;
}

void TFrameOptionChar::TestCompleted(SendProtocolHelper* ASender, TCardCommand, TProtocolResultPtr AResult)
{
    // A result from a worker that was already stopped is ignored.
    if (ASender != FTestWorker)
        return;
    // The worker is ended before any message shows, so a new test can start right after.
    StopTestSend();
    btnTest->setEnabled(true);
    TLanguageHandler* Texts = GLanguageHandler();
    const QString Caption = Texts->GetText(KSection, QStringLiteral("Caption"), QStringLiteral("变量区域"));
    // A null result counts as failure. The reason prefers ErrorText, falls back to Text, and is
    // empty when there is no result.
    const bool Ok = AResult && AResult->Succeeded();
    if (Ok) {
        ShowInfoBox(this, Texts->GetText(KSection, QStringLiteral("Messages.TestSendSuccess"), QStringLiteral("发送成功！")),
                    Caption);
    } else {
        const QString Reason = AResult ? (AResult->ErrorText.isEmpty() ? AResult->Text : AResult->ErrorText) : QString();
        // The reason fills the %s of the format text.
        ShowWarningBox(this,
                       Texts->GetTextFmt(KSection, QStringLiteral("Messages.TestSendFail"), QStringLiteral("发送失败！%s"),
                                         {Reason}),
                       Caption);
    }
    // Emitted after the message, with the outcome, for success and failure alike.
    Q_EMIT TestSendFinished(Ok);
}
