/*
 * Makes a dot-matrix font from the chosen font name and size in one of two ways. It can write a
 * TCFBinaryFile named ALL.tcf into the project folder on the user-interface thread, or start a
 * TLedSendDataThread that is given the bound screen's monitor info, font name and size. The
 * read-only text box serves as the log: each entry is a time-stamp line followed by a text line,
 * and each action clears it first. While a send runs, FWorker holds the worker and both buttons
 * are disabled. The worker's reports are logged, and its Finished signal re-enables the buttons
 * and emits SendFinished.
 */
#include "ui/editors/leddotmatrixfont.h"

#include "card/files/binaryfilebase.h"
#include "card/files/tcfbinaryfile.h"
#include "card/protocol/ledsenddatathread.h"
#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/savetarget.h"
#include "ui/options/optionwidgets.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString KFormClass = QStringLiteral("TLEDDotMatrixFont");
// Fallbacks for when the combo boxes hold nothing usable. The size is kept as text and read with
// toInt by FontSize.
const QString KDefaultFontName = QStringLiteral("宋体");
const QString KDefaultFontSize = QStringLiteral("16");

} // namespace

TLEDDotMatrixFont::TLEDDotMatrixFont(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(KFormClass);
    setWindowTitle(QStringLiteral("LED点阵字库"));

    cbbFontName = new QComboBox(this);
    cbbFontName->setObjectName(QStringLiteral("cbbFontName"));
    OptionWidgets::FillFontNames(cbbFontName);
    OptionWidgets::SelectText(cbbFontName, KDefaultFontName);
    // If the default font is not listed, the first listed font is chosen; an empty list leaves no
    // selection, and FontName then falls back to the default.
    if (cbbFontName->currentIndex() < 0 && cbbFontName->count() > 0)
        cbbFontName->setCurrentIndex(0);
    cbbFontSize = new QComboBox(this);
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    cbbFontSize->addItems(OptionWidgets::FontSizes());
    cbbFontSize->setCurrentIndex(0);

    // The style buttons are offered but change nothing: the glyphs are
    // drawn in the font's regular style.
    auto* Styles = new QToolBar(this);
    Styles->setObjectName(QStringLiteral("ToolBar1"));
    const std::pair<const char*, const char*> StyleButtons[] = {
        {"btnBold", "加粗"}, {"btnItalic", "斜体"}, {"btnUnderline", "下划线"}};
    for (const auto& [Name, Caption] : StyleButtons) {
        auto* Button = new QToolButton(Styles);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setText(QString::fromUtf8(Caption));
        Styles->addWidget(Button);
    }

    LEDDotMatrixFontRichEdit = new QTextEdit(this);
    LEDDotMatrixFontRichEdit->setObjectName(QStringLiteral("LEDDotMatrixFontRichEdit"));
    LEDDotMatrixFontRichEdit->setReadOnly(true);
    btnMakeDotMatrixFontFile =
        OptionWidgets::Button(this, QStringLiteral("btnMakeDotMatrixFontFile"), QStringLiteral("生成字模文件"));
    btnSend = OptionWidgets::Button(this, QStringLiteral("btnSend"), QStringLiteral("生成字模并发送"));

    auto* Layout = new QGridLayout(this);
    Layout->addWidget(Styles, 0, 0, 1, 4);
    Layout->addWidget(OptionWidgets::Label(this, QStringLiteral("lblFontName"), QStringLiteral("字体：")), 1, 0);
    Layout->addWidget(cbbFontName, 1, 1);
    Layout->addWidget(OptionWidgets::Label(this, QStringLiteral("lblFontSize"), QStringLiteral("字号：")), 1, 2);
    Layout->addWidget(cbbFontSize, 1, 3);
    Layout->addWidget(LEDDotMatrixFontRichEdit, 2, 0, 1, 4);
    Layout->addWidget(btnMakeDotMatrixFontFile, 3, 2);
    Layout->addWidget(btnSend, 3, 3);
    resize(520, 360);

    connect(btnMakeDotMatrixFontFile, &QPushButton::clicked, this, &TLEDDotMatrixFont::btnMakeDotMatrixFontFileClick);
    connect(btnSend, &QPushButton::clicked, this, &TLEDDotMatrixFont::btnSendClick);

    TFormTranslator().TranslateForm(this);
    // The log starts with three fixed notes, each under its own time stamp.
    AddLog(Text(QStringLiteral("Messages.AsciiOnly"),
                QStringLiteral("现在的字体功能被屏蔽掉,只实现ASC字符集128个字符的16x8的点阵")));
    AddLog(Text(QStringLiteral("Messages.Gb2312Default"),
                QStringLiteral("GB2312编码6763个汉字，字库字体默认：宋体，字体大小：12")));
    AddLog(Text(QStringLiteral("Messages.AsciiDefault"),
                QStringLiteral("ASC字符集128个字符，字库字体默认：宋体，字体大小：16")));
}

TLEDDotMatrixFont::~TLEDDotMatrixFont()
{
    // Disconnecting first keeps the worker's reports and end signal from reaching this dialog
    // while it is destroyed. The thread is cancelled and waited for, so it is no longer running
    // when it is deleted.
    if (FWorker) {
        FWorker->disconnect(this);
        FWorker->Cancel();
        FWorker->wait();
        delete FWorker.data();
    }
}

QString TLEDDotMatrixFont::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KFormClass, AKey, ADefault);
}

QString TLEDDotMatrixFont::FontName() const
{
    // An empty selection, as with no fonts listed, gives the default name.
    return cbbFontName->currentText().isEmpty() ? KDefaultFontName : cbbFontName->currentText();
}

int TLEDDotMatrixFont::FontSize() const
{
    bool Ok = false;
    const int Size = cbbFontSize->currentText().toInt(&Ok);
    // Text that is not a number, or is 0 or less, gives 16: for example "abc" or "0".
    return Ok && Size > 0 ? Size : KDefaultFontSize.toInt();
}

void TLEDDotMatrixFont::AddLog(const QString& AText)
{
    LEDDotMatrixFontRichEdit->append(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    LEDDotMatrixFontRichEdit->append(AText);
}

QString TLEDDotMatrixFont::LogText() const
{
    return LEDDotMatrixFontRichEdit->toPlainText();
}

bool TLEDDotMatrixFont::MakeFontFile(const QString& ATarget)
{
    AddLog(GLanguageHandler()->GetMessage(QStringLiteral("Comm.MakingDotMatrixFont"), QStringLiteral("正在生成点阵字库...")));
    AddLog(GLanguageHandler()->GetMessage(QStringLiteral("Comm.DotMatrixFontLocation"), QStringLiteral("文件位置：")) +
           QDir::toNativeSeparators(ATarget));
    try {
        // Without a bound screen or its monitor info, the card model name is empty.
        const QString CardModel =
            FScreen && FScreen->MonitorInfo() ? GetCardModelName(FScreen->MonitorInfo()->GetCardModelInfo()) : QString();
        TCFBinaryFile Font(FontName(), FontSize(), CardModel);
        SaveBinaryFile(Font, ATarget);
    } catch (const std::exception& E) {
        AddLog(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.CreateDataFileFail"),
                                                 QStringLiteral("创建点阵字库文件失败，错误原因：%s。"),
                                                 {QString::fromUtf8(E.what())}));
        return false;
    }
    AddLog(GLanguageHandler()->GetMessage(QStringLiteral("Comm.DotMatrixFontDone"), QStringLiteral("点阵字库生成已完成")));
    return true;
}

void TLEDDotMatrixFont::btnMakeDotMatrixFontFileClick()
{
    // The project folder is the user's: a file there of the font's name is
    // replaced only when the user says so.
    const QString Target = GSystemConfigHandler()->GetProjectFolder() + QStringLiteral("ALL.tcf");
    // If the user declines to replace an existing file, nothing happens, and the log is not
    // cleared either.
    if (!SaveTarget::MayReplace(this, Target, windowTitle()))
        return;
    LEDDotMatrixFontRichEdit->clear();
    MakeFontFile(Target);
}

void TLEDDotMatrixFont::SetBusy(bool ABusy)
{
    // Both buttons change together, so a file cannot be made while a send is running.
    btnSend->setEnabled(!ABusy);
    btnMakeDotMatrixFontFile->setEnabled(!ABusy);
}

void TLEDDotMatrixFont::btnSendClick()
{
    // A worker still held means a send is under way; a second click starts nothing.
    if (FWorker)
        return;
    LEDDotMatrixFontRichEdit->clear();
    // Without a screen or its monitor info, the failure is logged and no worker is made.
    if (!FScreen || !FScreen->MonitorInfo()) {
        AddLog(GLanguageHandler()->GetMessage(QStringLiteral("Comm.ProtocolFail"),
                                              QStringLiteral("操作失败，请检查串口或网络是否正常。")));
        return;
    }
    auto* Worker = new TLedSendDataThread(*FScreen->MonitorInfo(), FontName(), FontSize());
    FWorker = Worker;
    connect(Worker, &TLedSendDataThread::Report, this, &TLEDDotMatrixFont::AddLog);
    // The buttons are enabled again before SendFinished is emitted, so its receivers see the
    // dialog ready for another action.
    connect(Worker, &TLedSendDataThread::Finished, this, [this](bool ASuccess) {
        SetBusy(false);
        Q_EMIT SendFinished(ASuccess);
    });
    // The worker deletes itself once its thread has ended.
    connect(Worker, &QThread::finished, Worker, &QObject::deleteLater);
    // The buttons are disabled before the thread starts, so no click can come in between.
    SetBusy(true);
    Worker->start();
}
