/*
 * Builds the about dialog: the optional picture on the left, the name and version labels stacked
 * beside it, a read-only legal notice below, and an OK button on the right that accepts the
 * dialog. Every widget gets its object name before TFormTranslator runs, so the translator can
 * find it by that name. The version text is set only after translation, from a translated format
 * with the file version filled in.
 */
#include "ui/app/dlgabout.h"

#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "ui/app/formtranslator.h"
#include "ui/app/programpicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// This one name serves as both the dialog's object name and the form class whose texts the version
// format is read from.
const QString KFormClass = QStringLiteral("TDlgAbout");
}

TDlgAbout::TDlgAbout(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(KFormClass);
    setWindowTitle(QStringLiteral("关于..."));
    FImage = new QLabel;
    FImage->setObjectName(QStringLiteral("Image1"));
    // The picture is optional; a missing or unreadable file leaves it empty.
    const QImage Image = TProgramPicture::Read(QStringLiteral("about.png"));
    if (!Image.isNull())
        FImage->setPixmap(QPixmap::fromImage(Image));
    auto* Name = new QLabel(QStringLiteral("LED图文编辑软件"));
    Name->setObjectName(QStringLiteral("LabelAppName"));
    FVersion = new QLabel;
    FVersion->setObjectName(QStringLiteral("LabelAppVersion"));
    auto* Note = new QPlainTextEdit;
    Note->setObjectName(QStringLiteral("MemoAppNote"));
    Note->setReadOnly(true);
    Note->setPlainText(QStringLiteral("本软件受著作权法保护。\n未经许可，不得复制、修改或分发本软件的全部或部分。\n"
                                      "本软件按现状提供，不附带任何明示或暗示的担保。\n"
                                      "使用本软件造成的任何损失，作者不承担责任。\n保留所有权利。"));
    auto* Ok = new QPushButton(QStringLiteral("确定"));
    Ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    Ok->setDefault(true);
    auto* Top = new QHBoxLayout;
    Top->addWidget(FImage);
    auto* Titles = new QVBoxLayout;
    Titles->addWidget(Name);
    Titles->addWidget(FVersion);
    Titles->addStretch();
    // The stretch factor 1 gives the title column all spare width, so the picture keeps its own
    // size.
    Top->addLayout(Titles, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(Note);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Layout->addLayout(Buttons);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    // Runs only once all widgets exist and carry their object names, since those names are what it
    // matches.
    TFormTranslator().TranslateForm(this);
    // A format of the version, so set after the translation.
    FVersion->setText(GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("LabelAppVersion.Caption"),
                                                     QStringLiteral("版本：%s"), {TSystemConfigHandler::GetFileVersion()}));
}
