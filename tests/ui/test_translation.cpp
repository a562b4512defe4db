// Every window, frame and dialog takes its texts from the language file through the
// form translator: under English none of them shows a Chinese text (only data
// such as font names may), the entries of a language file (hints, lists, "V"
// and "E") reach the dialogs, and at the common screen sizes no caption of
// the main window or its dialogs is cut off in either language, and the
// crowded dialogs fit the screen.
#include "common/text/languagehandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/colonyclientinfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regions/regiontype.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "ui/card/dlgnetworksetting.h"
#include "ui/card/dlgprotocolonoff.h"
#include "ui/card/dlgprotocolquerymodel.h"
#include "ui/card/dlgprotocolsetdatetime.h"
#include "ui/card/dlgprotocolsetlight.h"
#include "ui/card/dlgsearchcard.h"
#include "ui/cardmodelsetup.h"
#include "ui/colony/dlgcolonyadddevice.h"
#include "ui/colony/dlgcolonysend.h"
#include "ui/colony/dlgcolonyverify.h"
#include "ui/colony/dlggprscolony.h"
#include "ui/colony/dlggprscolonysetting.h"
#include "ui/controls/dialogcolorpicker.h"
#include "ui/controls/dialogledcolorpicker.h"
#include "ui/mainwindow/devicecontroller.h"
#include "ui/app/dlgabout.h"
#include "ui/screen/dlgmonitorsetting.h"
#include "ui/screen/dlgscanset.h"
#include "ui/screen/dlgsystemresources.h"
#include "ui/editors/dlgrtfeditor.h"
#include "ui/editors/formpicedit.h"
#include "ui/editors/leddotmatrixfont.h"
#include "ui/editors/tableeditordialog.h"
#include "ui/editors/tablesizedialog.h"
#include "ui/app/formtranslator.h"
#include "ui/app/qttranslations.h"
#include "ui/app/statusrelay.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindowfixture.h"
#include "ui/mainwindow/mainform.h"
#include "ui/options/dbgelementpanel.h"
#include "ui/options/dlgdynamicbackground.h"
#include "ui/options/dlgdynamicbackgroundimages.h"
#include "ui/options/frameoptionchar.h"
#include "ui/options/frameoptionclock.h"
#include "ui/options/frameoptiondynamicbackground.h"
#include "ui/options/frameoptionpicture.h"
#include "ui/options/frameoptionprogram.h"
#include "ui/options/frameoptiontemperature.h"
#include "ui/options/frameoptiontext.h"
#include "ui/options/frameoptiontiming.h"
#include "ui/options/frameoptionwatch.h"
#include "ui/options/optionframe.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/screen/passworddlg.h"
#include "ui/mainwindow/projecttree.h"
#include "ui/send/dlgsend.h"
#include "ui/send/dlgusbform.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool HasChinese(const QString& AText)
{
    for (QChar Char : AText)
        if (Char.unicode() >= 0x4E00 && Char.unicode() <= 0x9FFF)
            return true;
    return false;
}

// Lists that show data, not texts of the program: installed fonts and the
// clock's formats (what the sign draws).
bool IsDataList(const QComboBox* AList)
{
    static const QStringList Names{QStringLiteral("cmbFontName"),    QStringLiteral("cbbFontName"),
                                   QStringLiteral("cmbFont"),        QStringLiteral("cmbFontSize"),
                                   QStringLiteral("cbbFontSize"),    QStringLiteral("cmbDateFormat"),
                                   QStringLiteral("cmbWeekFormat"),  QStringLiteral("cmbTimeFormat")};
    return Names.contains(AList->objectName());
}

// The Chinese texts among AWindow's title, captions, hints, lists, notes,
// menus and column headings, each as "class/name: text".
QStringList ChineseTexts(QWidget* AWindow)
{
    QStringList Result;
    const auto Check = [&Result](const QObject* AObject, const QString& AText) {
        if (HasChinese(AText))
            Result << QString::fromLatin1(AObject->metaObject()->className()) + QLatin1Char('/') + AObject->objectName() +
                          QStringLiteral(": ") + AText;
    };
    Check(AWindow, AWindow->windowTitle());
    for (const QLabel* Label : AWindow->findChildren<QLabel*>()) {
        Check(Label, Label->text());
        Check(Label, Label->toolTip());
    }
    for (const QAbstractButton* Button : AWindow->findChildren<QAbstractButton*>()) {
        Check(Button, Button->text());
        Check(Button, Button->toolTip());
    }
    for (const QGroupBox* Box : AWindow->findChildren<QGroupBox*>())
        Check(Box, Box->title());
    for (const QAction* Item : AWindow->findChildren<QAction*>()) {
        // The language menu names each language in its own language.
        if (Item->isSeparator() || Item->objectName().startsWith(QLatin1String("ActionSelectLanguage")))
            continue;
        Check(Item, Item->text());
        Check(Item, Item->toolTip());
    }
    for (const QMenu* Menu : AWindow->findChildren<QMenu*>())
        Check(Menu, Menu->title());
    for (const QComboBox* List : AWindow->findChildren<QComboBox*>())
        if (!IsDataList(List))
            for (int I = 0; I < List->count(); ++I)
                Check(List, List->itemText(I));
    for (const QTabWidget* Tabs : AWindow->findChildren<QTabWidget*>())
        for (int I = 0; I < Tabs->count(); ++I)
            Check(Tabs, Tabs->tabText(I));
    for (const QPlainTextEdit* Note : AWindow->findChildren<QPlainTextEdit*>())
        Check(Note, Note->toPlainText());
    for (const QTableView* View : AWindow->findChildren<QTableView*>())
        if (const QAbstractItemModel* Model = View->model())
            for (int I = 0; I < Model->columnCount(); ++I)
                Check(View, Model->headerData(I, Qt::Horizontal).toString());
    for (const QTreeWidget* Tree : AWindow->findChildren<QTreeWidget*>())
        for (int I = 0; I < Tree->columnCount(); ++I)
            if (!Tree->isHeaderHidden())
                Check(Tree, Tree->headerItem()->text(I));
    return Result;
}

// A list as one text, one entry a line, for readable failures.
std::string Lines(const QStringList& AList)
{
    return AList.join(QLatin1Char('\n')).toStdString();
}

// The Yes button of a question box made now.
QString YesButtonText()
{
    QMessageBox Box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    return Box.button(QMessageBox::Yes)->text();
}

void WriteFile(const QString& AFileName, const QByteArray& AContent)
{
    QDir().mkpath(QFileInfo(AFileName).path());
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(AContent);
}

// The main window over the shipped language files, in a chosen language.
class TranslationTest : public MainWindowFixture
{
protected:
    // The entry of the language list whose code is ACode.
    static int LanguageIndex(const QString& ACode)
    {
        const QStringList Files = GLanguageHandler()->GetLanguageFiles();
        for (int I = 1; I < Files.size(); ++I)
            if (QFileInfo(Files[I]).fileName().startsWith(ACode + QLatin1Char('.')))
                return I;
        return -1;
    }

    // The main window, shown with the default project, in language ACode
    // picked from its language menu.
    TMainForm& CreateForm(const QString& ACode)
    {
        OpenWindow({TCardModelSetup::Model("M4S")});
        const int Index = LanguageIndex(ACode);
        EXPECT_GT(Index, 0) << ACode.toStdString();
        FForm->Device().SelectLanguage(Index);
        EXPECT_EQ(GLanguageHandler()->GetLanguageCode(), ACode);
        return *FForm;
    }
};

// The option frames are designed in Chinese and translated by their own
// sections, wherever they are placed.
TEST_F(TranslationTest, EveryOptionFrameHasItsEnglishTexts)
{
    TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
    GLanguageHandler()->SelectLanguage(LanguageIndex(QStringLiteral("en")));
    ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("en"));
    std::vector<std::unique_ptr<QWidget>> Frames;
    Frames.push_back(std::make_unique<TFrameOptionText>());
    Frames.push_back(std::make_unique<TFrameOptionClock>());
    Frames.push_back(std::make_unique<TFrameOptionWatch>());
    Frames.push_back(std::make_unique<TFrameOptionTiming>());
    Frames.push_back(std::make_unique<TFrameOptionTemperature>());
    Frames.push_back(std::make_unique<TFrameOptionChar>());
    Frames.push_back(std::make_unique<TFrameOptionPicture>());
    Frames.push_back(std::make_unique<TFrameOptionProgram>());
    Frames.push_back(std::make_unique<TFrameOptionDynamicBackground>());
    for (const auto& Frame : Frames) {
        const char* Name = Frame->metaObject()->className();
        EXPECT_NE(Lines(ChineseTexts(Frame.get())), "") << Name;
        ASSERT_TRUE(TFormTranslator().TranslateFrame(Frame.get()));
        EXPECT_EQ(Lines(ChineseTexts(Frame.get())), "") << Name;
    }
}

// The option panel and its frames are built the first time they are needed:
// built after the window was translated they show the window's language, and
// later language switches reach them.
TEST_F(TranslationTest, AFrameBuiltOnFirstUseFollowsTheLanguage)
{
    TMainForm& Form = CreateForm(QStringLiteral("en"));
    // A window showing a screen has no option panel yet.
    EXPECT_EQ(Form.findChild<TRegionOptionPanel*>(), nullptr);
    TRegionOptionPanel* Panel = Form.RegionOptions();
    EXPECT_EQ(Lines(ChineseTexts(Panel)), "");
    const auto Clock = [Panel] { return Panel->findChild<TFrameOptionClock*>(QStringLiteral("frmOptionClock")); };
    const auto Background = [Panel] {
        return Panel->findChild<TFrameOptionDynamicBackground*>(QStringLiteral("frmOptionDynamicBackground"));
    };
    // A screen selected needs no frame: none is built yet.
    EXPECT_TRUE(Panel->OptionFrames().empty());
    EXPECT_EQ(Panel->findChild<TOptionFrame*>(), nullptr);
    EXPECT_EQ(Clock(), nullptr);
    EXPECT_EQ(Background(), nullptr);

    Form.Insert().ActionAddProgramExecute();
    QTreeWidgetItem* ProgramNode = Form.ProjectTree()->topLevelItem(0)->child(0);
    ASSERT_NE(ProgramNode, nullptr);
    Form.ProjectTree()->SelectNode(ProgramNode);
    ASSERT_NE(Background(), nullptr);
    EXPECT_TRUE(Background()->isVisibleTo(Panel));
    EXPECT_EQ(Clock(), nullptr);
    Form.Insert().ActionAddRegionExecute(int(TRegionType::Clock));
    ASSERT_NE(Clock(), nullptr);
    EXPECT_TRUE(Clock()->isVisibleTo(Panel));
    ASSERT_NE(Panel->Region(), nullptr);
    EXPECT_EQ(static_cast<TRegionInfo*>(Clock()->RegionInfo()), Panel->Region());

    // The background frame's dialogs and speed notes are its own texts too.
    for (QWidget* Frame : {static_cast<QWidget*>(Clock()), static_cast<QWidget*>(Background())})
        EXPECT_EQ(Lines(ChineseTexts(Frame)), "") << Frame->objectName().toStdString();
    Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("zh-CN")));
    for (QWidget* Frame : {static_cast<QWidget*>(Clock()), static_cast<QWidget*>(Background())})
        EXPECT_NE(Lines(ChineseTexts(Frame)), "") << Frame->objectName().toStdString();
    Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("en")));
    for (QWidget* Frame : {static_cast<QWidget*>(Clock()), static_cast<QWidget*>(Background())})
        EXPECT_EQ(Lines(ChineseTexts(Frame)), "") << Frame->objectName().toStdString();
}

// The background frame's two dialogs, kept from the frame's first use, take
// their titles, the titles of their messages and the hints of their actions
// from the language at every switch, not from the one they were made in.
TEST_F(TranslationTest, TheBackgroundDialogsFollowEveryLanguageSwitch)
{
    TMainForm& Form = CreateForm(QStringLiteral("en"));
    Form.Insert().ActionAddProgramExecute();
    Form.ProjectTree()->SelectNode(Form.ProjectTree()->topLevelItem(0)->child(0));
    auto* Frame = Form.findChild<TFrameOptionDynamicBackground*>(QStringLiteral("frmOptionDynamicBackground"));
    ASSERT_NE(Frame, nullptr);
    TDlgDynamicBackgroundImages* Pictures = Frame->ImagesDialog();
    TDlgDynamicBackground* Custom = Frame->CustomDialog();
    struct TLanguage
    {
        const char* Code;
        const char16_t* PicturesTitle;
        const char16_t* CustomTitle;
        const char16_t* FirstActionHint;
    };
    const TLanguage Languages[] = {
        {"en", u"Pictures", u"Custom dynamic background", u"Ripple"},
        {"zh-CN", u"图片", u"自定义动态背景", u"涟漪"},
        {"en", u"Pictures", u"Custom dynamic background", u"Ripple"},
    };
    for (const TLanguage& Language : Languages) {
        Form.Device().SelectLanguage(LanguageIndex(QString::fromLatin1(Language.Code)));
        SCOPED_TRACE(Language.Code);
        const QString PicturesTitle = QString::fromUtf16(Language.PicturesTitle);
        const QString CustomTitle = QString::fromUtf16(Language.CustomTitle);
        EXPECT_EQ(Pictures->windowTitle().toStdString(), PicturesTitle.toStdString());
        EXPECT_EQ(Custom->windowTitle().toStdString(), CustomTitle.toStdString());
        // OK with nothing chosen: each dialog says so under its title.
        FBoxes->ClearRequests();
        Pictures->Clear();
        Pictures->accept();
        Custom->SetElements({});
        Custom->accept();
        ASSERT_EQ(FBoxes->Requests().size(), 2);
        EXPECT_EQ(FBoxes->Requests()[0].Caption.toStdString(), PicturesTitle.toStdString());
        EXPECT_EQ(FBoxes->Requests()[1].Caption.toStdString(), CustomTitle.toStdString());
        Custom->show();
        EXPECT_EQ(Custom->ActionPanels().front()->toolTip().toStdString(),
                  QString::fromUtf16(Language.FirstActionHint).toStdString());
        Custom->hide();
    }
}

// A splitter measures its panes as they join it, and the main tool bars their
// buttons: measured with the designed Chinese captions, the window would load
// a CJK font at start for texts that are replaced at once. The panes are
// translated before they join.
TEST_F(TranslationTest, TheMainWindowsPanesHaveTheirTextsBeforeTheWindowIsSetUp)
{
    TLanguageHandler::CreateGlobal()->SelectLanguage(LanguageIndex(QStringLiteral("en")));
    ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("en"));
    TMainForm Form;
    for (const char* Name : {"PanelLeft", "PanelBottom"}) {
        const auto* Pane = Form.findChild<QWidget*>(QString::fromLatin1(Name));
        ASSERT_TRUE(Pane) << Name;
        EXPECT_EQ(Lines(ChineseTexts(const_cast<QWidget*>(Pane))), "") << Name;
    }
}

// Qt's own texts, the standard buttons of every message box, follow the
// program's language as its windows do, at start and at a switch.
TEST_F(TranslationTest, MessageBoxButtonsFollowTheLanguage)
{
    QTranslator Catalogue;
    ASSERT_TRUE(Catalogue.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations (qt6-translations-l10n) are not installed";
    const QString ChineseYes = Catalogue.translate("QPlatformTheme", "&Yes");
    ASSERT_FALSE(ChineseYes.isEmpty());
    ASSERT_NE(ChineseYes, QStringLiteral("&Yes"));

    TMainForm& Form = CreateForm(QStringLiteral("zh-CN"));
    EXPECT_EQ(YesButtonText(), ChineseYes);
    Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("en")));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
    Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("zh-CN")));
    EXPECT_EQ(YesButtonText(), ChineseYes);
    // A window made while the program is in English has Qt's English texts.
    Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("en")));
    TMainForm English;
    ASSERT_TRUE(English.FormCreate());
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
}

// Without Qt's catalogue for the language the program runs on with Qt's
// English texts, and no catalogue of an earlier language stays behind.
TEST_F(TranslationTest, WithoutQtsCatalogueTheButtonsStayEnglish)
{
    ASSERT_TRUE(TQtTranslations::Follow(QStringLiteral("zh-CN")));
    EXPECT_NE(YesButtonText(), QStringLiteral("&Yes"));
    const QTemporaryDir Empty;
    ASSERT_TRUE(Empty.isValid());
    EXPECT_FALSE(TQtTranslations::Follow(QStringLiteral("zh-CN"), Empty.path()));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
    EXPECT_FALSE(TQtTranslations::Follow(QString(), Empty.path()));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
    EXPECT_FALSE(TQtTranslations::Follow(QStringLiteral("en")));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
}

// The status bar keeps what was posted, not its text: after a language
// switch the message shows in the new language, in its colour.
TEST_F(TranslationTest, TheStatusBarMessageFollowsALanguageSwitch)
{
    TMainForm& Form = CreateForm(QStringLiteral("zh-CN"));
    for (const int Code : {4, 3}) {
        SCOPED_TRACE(Code);
        Form.Device().SelectLanguage(LanguageIndex(QStringLiteral("zh-CN")));
        GStatusRelay()->PostStatus(Code);
        QCoreApplication::processEvents();
        const QString Chinese = Form.StatusPanel()->text();
        ASSERT_EQ(Chinese, TStatusRelay::GetStatusText(Code));
        const QColor Colour = Form.StatusPanel()->palette().color(QPalette::WindowText);
        for (const char* Language : {"en", "zh-CN"}) {
            SCOPED_TRACE(Language);
            Form.Device().SelectLanguage(LanguageIndex(QString::fromLatin1(Language)));
            const QString Expected = TStatusRelay::GetStatusText(Code);
            EXPECT_EQ(Expected == Chinese, QByteArray(Language) == "zh-CN") << Expected.toStdString();
            EXPECT_EQ(Form.StatusPanel()->text(), Expected);
            EXPECT_EQ(Form.StatusPanel()->toolTip(), Expected);
            EXPECT_EQ(Form.StatusPanel()->palette().color(QPalette::WindowText), Colour);
        }
    }
}

TEST_F(TranslationTest, UnderEnglishNoWindowOrDialogShowsAChineseText)
{
    TMainForm& Form = CreateForm(QStringLiteral("en"));
    EXPECT_EQ(Lines(ChineseTexts(&Form)), "");

    GprsColonySettingsInfo Settings;
    ColonyClientInfo Client;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> Windows{
        {"TDlgUsbForm", [] { return std::make_unique<TDlgUsbForm>(); }},
        {"TDlgSend", [] { return std::make_unique<TDlgSend>(); }},
        {"TdlgMonitorSetting", [] { return std::make_unique<TdlgMonitorSetting>(); }},
        {"TDlgScanSet",
         [] {
             QStringList Colours;
             GLanguageHandler()->GetColorModeNames(Colours);
             return std::make_unique<TDlgScanSet>(nullptr, -1, Colours, 0);
         }},
        {"TDlgSystemResources", [] { return std::make_unique<TDlgSystemResources>(nullptr, 0); }},
        {"TPasswordDlg", [] { return std::make_unique<TPasswordDlg>(); }},
        {"TDlgAbout", [] { return std::make_unique<TDlgAbout>(); }},
        {"TDlgNetworkSetting", [] { return std::make_unique<TDlgNetworkSetting>(); }},
        {"TDlgSearchCard", [] { return std::make_unique<TDlgSearchCard>(); }},
        {"TDlgProtocolQueryModel", [] { return std::make_unique<TDlgProtocolQueryModel>(); }},
        {"TDlgProtocolSetDateTime", [] { return std::make_unique<TDlgProtocolSetDateTime>(); }},
        {"TDlgProtocolSetLight", [] { return std::make_unique<TDlgProtocolSetLight>(); }},
        {"TDlgProtocolOnOff", [] { return std::make_unique<TDlgProtocolOnOff>(); }},
        {"TDlgColonyVerify", [] { return std::make_unique<TDlgColonyVerify>(); }},
        {"TDlgColonyAddDevice", [] { return std::make_unique<TDlgColonyAddDevice>(); }},
        {"TDlgGprsColonySetting", [&Settings] { return std::make_unique<TDlgGprsColonySetting>(Settings); }},
        {"TDlgGprsColony",
         [] { return std::make_unique<TDlgGprsColony>(TDlgGprsColony::TScreenAccess{}, nullptr); }},
        {"TDlgColonySend", [&Client] { return std::make_unique<TDlgColonySend>(Client); }},
        {"TDlgRtfEditor", [] { return std::make_unique<TDlgRtfEditor>(); }},
        {"TFormPicEdit", [] { return std::make_unique<TFormPicEdit>(); }},
        {"TLEDDotMatrixFont", [] { return std::make_unique<TLEDDotMatrixFont>(); }},
        {"TTableEditorDialog", [] { return std::make_unique<TTableEditorDialog>(); }},
        {"TTableSizeDialog (shown rows)", [] { return std::make_unique<TTableSizeDialog>(nullptr); }},
        {"TTableSizeDialog (import)",
         [] { return std::make_unique<TTableSizeDialog>(nullptr, QStringList{QStringLiteral("Sheet1")}); }},
        {"TDlgDynamicBackground", [] { return std::make_unique<TDlgDynamicBackground>(); }},
        {"TDlgDynamicBackgroundImages", [] { return std::make_unique<TDlgDynamicBackgroundImages>(); }},
        {"TDialogLedColorPicker", [] { return std::make_unique<TDialogLedColorPicker>(); }},
        {"TDialogColorPicker", [] { return std::make_unique<TDialogColorPicker>(); }},
    };
    for (const auto& [Name, Make] : Windows) {
        const std::unique_ptr<QWidget> Window = Make();
        // Opened as the user opens it; the card search would start searching.
        if (!Window->inherits("TDlgSearchCard"))
            Window->show();
        EXPECT_EQ(Lines(ChineseTexts(Window.get())), "") << Name;
    }
}

// A small language file of one dialog that used to set its texts by hand.
const QByteArray KScanSetLanguage = R"(<Language>
  <TDlgScanSet>
    <Caption>Modules</Caption>
    <btnOK><Caption>Accept</Caption><Hint>Keeps the module settings</Hint></btnOK>
    <btnCancel E="0"><Caption>Back</Caption></btnCancel>
    <chkJiaoTi V="0"/>
    <cmbStr><Items><Item>plus</Item><Item>minus</Item></Items></cmbStr>
    <cmbMirror><Items/></cmbMirror>
  </TDlgScanSet>
  <TDlgGprsColony>
    <PopupMenuListView>
      <Items>
        <Item>Add</Item>
        <Item V="0">Edit</Item>
        <Item>Delete</Item>
        <Item>-</Item>
        <Item V="0">Regular</Item>
      </Items>
    </PopupMenuListView>
  </TDlgGprsColony>
</Language>)";

TEST_F(TranslationTest, TheLanguageFileReachesDialogsThroughTheirComponentNames)
{
    WriteFile(FFolder.File(QStringLiteral("Languages/Languages.ini")), "[Defines]\nTest[xx]=xx.xml\n\n[Selected]\nIndex=1\n");
    WriteFile(FFolder.File(QStringLiteral("Languages/xx.xml")), KScanSetLanguage);
    TLanguageHandler::SetGlobal(std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates)));
    ASSERT_EQ(GLanguageHandler()->GetLanguageCode(), QStringLiteral("xx"));

    TDlgScanSet ScanSet(nullptr, -1, {QStringLiteral("Red")}, 0);
    EXPECT_EQ(ScanSet.windowTitle(), QStringLiteral("Modules"));
    EXPECT_EQ(ScanSet.btnOK()->text(), QStringLiteral("Accept"));
    EXPECT_EQ(ScanSet.btnOK()->toolTip(), QStringLiteral("Keeps the module settings"));
    const auto* Cancel = ScanSet.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_TRUE(Cancel);
    EXPECT_FALSE(Cancel->isEnabled());
    EXPECT_EQ(Cancel->text(), QStringLiteral("Back"));
    EXPECT_TRUE(ScanSet.chkJiaoTi()->isHidden());
    // A list entry replaces the designed one and keeps its value; a present
    // but empty list empties the box.
    const auto* Polarity = ScanSet.findChild<QComboBox*>(QStringLiteral("cmbStr"));
    ASSERT_TRUE(Polarity);
    ASSERT_EQ(Polarity->count(), 2);
    EXPECT_EQ(Polarity->itemText(1), QStringLiteral("minus"));
    EXPECT_EQ(Polarity->itemData(1).toInt(), 1);
    const auto* Mirror = ScanSet.findChild<QComboBox*>(QStringLiteral("cmbMirror"));
    ASSERT_TRUE(Mirror);
    EXPECT_EQ(Mirror->count(), 0);
    // Texts the file lacks keep their designed Chinese.
    EXPECT_EQ(ScanSet.findChild<QLabel*>(QStringLiteral("LabelStr"))->text(), QStringLiteral("STR极性"));

    // "V" on a menu item's element hides the item; the separator keeps its place.
    TDlgGprsColony Colony(TDlgGprsColony::TScreenAccess{}, nullptr);
    const auto* Menu = Colony.findChild<QMenu*>(QStringLiteral("PopupMenuListView"));
    ASSERT_TRUE(Menu);
    const QList<QAction*> Items = Menu->actions();
    ASSERT_GE(Items.size(), 5);
    EXPECT_EQ(Items[0]->text(), QStringLiteral("Add"));
    EXPECT_TRUE(Items[0]->isVisible());
    EXPECT_FALSE(Items[1]->isVisible());
    EXPECT_EQ(Items[2]->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(Items[3]->isSeparator());
    EXPECT_FALSE(Items[4]->isVisible());
}

// The width of AWidget that its window shows: its own rectangle clipped by
// each parent up to AWindow. What a scroll area scrolls counts as shown.
int ShownWidth(const QWidget* AWidget, const QWidget* AWindow)
{
    QRect Shown = AWidget->rect();
    for (const QWidget* W = AWidget; W != AWindow && W->parentWidget(); W = W->parentWidget()) {
        const QWidget* Parent = W->parentWidget();
        Shown.translate(W->pos());
        if (qobject_cast<const QAbstractScrollArea*>(Parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(Parent->parentWidget())->viewport() == Parent)
            return Shown.width();
        Shown &= Parent->rect();
    }
    return Shown.width();
}

// The widgets of AWidgets whose caption AWindow does not show whole: group
// box titles and the size hints of labels and buttons against the width
// their window shows of them.
QStringList CutCaptions(QWidget* AWindow, const QList<QWidget*>& AWidgets)
{
    QStringList Result;
    for (QWidget* Widget : AWidgets) {
        if (!Widget->isVisibleTo(AWindow))
            continue;
        QString Text;
        int Needed = 0;
        if (auto* Group = qobject_cast<QGroupBox*>(Widget)) {
            Text = Group->title();
            // The title and the frame's indent on both sides.
            Needed = Group->fontMetrics().horizontalAdvance(Text) + 2 * Group->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        } else if (auto* Label = qobject_cast<QLabel*>(Widget)) {
            if (Label->wordWrap())
                continue;
            Text = Label->text();
            Needed = Label->sizeHint().width();
        } else {
            Text = static_cast<QAbstractButton*>(Widget)->text();
            Needed = Widget->sizeHint().width();
        }
        const int Shown = ShownWidth(Widget, AWindow);
        if (!Text.isEmpty() && Needed > Shown)
            Result << Widget->objectName() + QStringLiteral(" \"") + Text + QStringLiteral("\" needs ") +
                          QString::number(Needed) + QStringLiteral(", shows ") + QString::number(Shown);
    }
    return Result;
}

// The texts of the tree's nodes that the tree does not show whole.
// The nodes whose indentation, icon and text (as the tree's delegate
// measures them) need more room than the viewport gives.
void CollectCutNodes(QTreeWidget* ATree, const QModelIndex& AParent, QStringList& AResult)
{
    const QAbstractItemModel* Model = ATree->model();
    QStyleOptionViewItem Option;
    Option.initFrom(ATree);
    Option.font = ATree->font();
    Option.decorationSize = ATree->iconSize().isValid()
                                ? ATree->iconSize()
                                : QSize(ATree->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        ATree->style()->pixelMetric(QStyle::PM_SmallIconSize));
    for (int Row = 0; Row < Model->rowCount(AParent); ++Row) {
        const QModelIndex Node = Model->index(Row, 0, AParent);
        const QRect Shown = ATree->visualRect(Node);
        const int Needed = ATree->itemDelegateForIndex(Node)->sizeHint(Option, Node).width();
        if (Shown.isValid() && Shown.left() + Needed > ATree->viewport()->width())
            AResult << Node.data().toString();
        CollectCutNodes(ATree, Node, AResult);
    }
}

QStringList CutNodes(QTreeWidget* ATree)
{
    QStringList Result;
    CollectCutNodes(ATree, QModelIndex(), Result);
    return Result;
}

TEST_F(TranslationTest, NoCaptionIsCutOffAtCommonScreenSizes)
{
    for (const char* Code : {"zh-CN", "en"}) {
        for (const QSize Size : {QSize(1366, 768), QSize(1600, 1000)}) {
            SCOPED_TRACE(std::string(Code) + " " + std::to_string(Size.width()) + "x" + std::to_string(Size.height()));
            TMainForm& Form = CreateForm(QString::fromLatin1(Code));
            Form.resize(Size);
            TProjectTree* Tree = Form.ProjectTree();
            Tree->SelectNode(Tree->topLevelItem(0));
            Form.Insert().ActionAddProgramExecute();
            QTreeWidgetItem* Program = Tree->topLevelItem(0)->child(0);
            ASSERT_TRUE(Program);
            // A region of every kind that opens no editor of its own; each
            // shows its groups in the option panel.
            for (const int Kind : {0, 2, 3, 4, 5, 6, 7}) {
                Tree->SelectNode(Program);
                Form.Insert().ActionAddRegionExecute(Kind);
                QApplication::processEvents();
                ASSERT_TRUE(Form.RegionOptions()->isVisibleTo(&Form)) << Kind;
                QList<QWidget*> Panel;
                for (QGroupBox* Group : Form.RegionOptions()->findChildren<QGroupBox*>())
                    Panel << Group;
                for (QLabel* Label : Form.RegionOptions()->findChildren<QLabel*>())
                    Panel << Label;
                EXPECT_EQ(Lines(CutCaptions(&Form, Panel)), "") << Kind;
            }
            // The tree's nodes and the buttons and labels beside it.
            EXPECT_EQ(Lines(CutNodes(Tree)), "");
            QList<QWidget*> Left;
            for (QWidget* Widget : Tree->parentWidget()->findChildren<QWidget*>())
                if (qobject_cast<QLabel*>(Widget) || qobject_cast<QPushButton*>(Widget))
                    Left << Widget;
            EXPECT_EQ(Lines(CutCaptions(&Form, Left)), "");
            FForm.reset();

            TDlgUsbForm Usb;
            Usb.show();
            QApplication::processEvents();
            QList<QWidget*> Buttons;
            for (QAbstractButton* Button : Usb.findChildren<QAbstractButton*>())
                Buttons << Button;
            EXPECT_EQ(Lines(CutCaptions(&Usb, Buttons)), "");

            // Small dialogs are wide enough for their title bar to show the
            // title whole beside the window's icon and buttons.
            GprsColonySettingsInfo Settings;
            TDlgGprsColonySetting Gprs(Settings);
            TPasswordDlg Password;
            TDlgProtocolQueryModel Model;
            for (QDialog* Dialog : std::initializer_list<QDialog*>{&Gprs, &Password, &Model}) {
                Dialog->show();
                QFont Bold = Dialog->font();
                Bold.setBold(true);
                EXPECT_GE(Dialog->width(), QFontMetrics(Bold).horizontalAdvance(Dialog->windowTitle()) + 100)
                    << Dialog->windowTitle().toStdString();
            }
            TLanguageHandler::SetGlobal(nullptr);
        }
    }
}

// The part of AWidget that AWindow shows without scrolling anything.
QSize UnscrolledSize(const QWidget* AWidget, const QWidget* AWindow)
{
    QRect Shown = AWidget->rect();
    for (const QWidget* W = AWidget; W != AWindow && W->parentWidget(); W = W->parentWidget()) {
        Shown.translate(W->pos());
        Shown &= W->parentWidget()->rect();
    }
    return Shown.size();
}

// AWindow's group titles, labels and buttons that it does not show whole.
QStringList CutCaptionsOf(QWidget* AWindow)
{
    QList<QWidget*> Widgets;
    for (QWidget* Widget : AWindow->findChildren<QWidget*>())
        if (qobject_cast<QGroupBox*>(Widget) || qobject_cast<QLabel*>(Widget) || qobject_cast<QAbstractButton*>(Widget))
            Widgets << Widget;
    return CutCaptions(AWindow, Widgets);
}

// The column titles of AView narrower than their text.
QStringList CutColumnTitles(QTableView* AView)
{
    QStringList Result;
    const QHeaderView* Header = AView->horizontalHeader();
    for (int Column = 0; Column < Header->count(); ++Column)
        if (!Header->isSectionHidden(Column) && Header->sectionSize(Column) < Header->sectionSizeHint(Column))
            Result << AView->model()->headerData(Column, Qt::Horizontal).toString() + QStringLiteral(" needs ") +
                          QString::number(Header->sectionSizeHint(Column)) + QStringLiteral(", shows ") +
                          QString::number(Header->sectionSize(Column));
    return Result;
}

// AWindow, frame included, lies inside the screen's free area.
std::string OutsideTheScreen(const QWidget* AWindow)
{
    const QRect Work = AWindow->screen()->availableGeometry();
    const QRect Frame = AWindow->frameGeometry();
    if (Work.contains(Frame))
        return "";
    return QStringLiteral("%1x%2 at %3,%4 on %5x%6")
        .arg(Frame.width())
        .arg(Frame.height())
        .arg(Frame.x())
        .arg(Frame.y())
        .arg(Work.width())
        .arg(Work.height())
        .toStdString();
}

// The dialogs with the most controls fit a screen of 1366 x 768 in both
// languages, every caption and column title whole: the screen-parameter
// dialog with its advanced values (it scrolls its values where the screen
// is too low, its buttons always in view), the rich-text editor with its
// tool bar, the GPRS group-sending window with its choices and columns, and
// the USB export with all its options ticked (they scroll likewise).
TEST_F(TranslationTest, CrowdedDialogsFitTheScreenWithTheirCaptionsWhole)
{
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(Work.width(), 1366);
    ASSERT_LE(Work.height(), 768);
    for (const char* Code : {"zh-CN", "en"}) {
        SCOPED_TRACE(Code);
        TMainForm& Form = CreateForm(QString::fromLatin1(Code));
        {
            TdlgMonitorSetting Monitor(&Form);
            Monitor.LoadMonitorInfo(Form.CurrentScreen()->MonitorInfo());
            Monitor.show();
            if (!Monitor.PanelAdvancedParams()->isVisible())
                Monitor.btnAdvanced()->click();
            ASSERT_TRUE(Monitor.PanelAdvancedParams()->isVisible());
            // Both kinds of board (the presets' board counts, the other
            // boards' type), then in a font large enough that the values
            // must scroll.
            QFont Large = Monitor.font();
            Large.setPointSize(Large.pointSize() * 2);
            for (const bool LargeFont : {false, true}) {
                if (LargeFont)
                    Monitor.setFont(Large);
                for (const int Preset : {0, 2}) {
                    SCOPED_TRACE(std::to_string(Preset) + (LargeFont ? " large font" : ""));
                    Monitor.PresetButton(Preset)->click();
                    QApplication::processEvents();
                    EXPECT_EQ(OutsideTheScreen(&Monitor), "");
                    EXPECT_EQ(Lines(CutCaptionsOf(&Monitor)), "");
                    for (QPushButton* Button : {Monitor.btnOK(), Monitor.btnCancel(), Monitor.btnReadParams()})
                        EXPECT_EQ(UnscrolledSize(Button, &Monitor), Button->size()) << Button->objectName().toStdString();
                }
            }
        }
        {
            TDlgRtfEditor Editor(&Form);
            Editor.show();
            QApplication::processEvents();
            EXPECT_EQ(OutsideTheScreen(&Editor), "");
            EXPECT_EQ(Lines(CutCaptionsOf(&Editor)), "");
        }
        {
            // A terminal: the first column then follows the rows' numbers.
            auto Cards = std::make_unique<TGprsColonyCardGroupsInfo>();
            auto Card = std::make_unique<TColonyCardInfo>();
            Card->Id = QStringLiteral("1");
            Card->CardName = QStringLiteral("Hall");
            Cards->AddCard(std::move(Card));
            TDlgGprsColony Colony(TDlgGprsColony::TScreenAccess{}, std::move(Cards), &Form);
            Colony.show();
            QApplication::processEvents();
            EXPECT_EQ(OutsideTheScreen(&Colony), "");
            EXPECT_EQ(Lines(CutCaptionsOf(&Colony)), "");
            EXPECT_EQ(Lines(CutColumnTitles(Colony.ListViewCards())), "");
        }
        {
            // The USB export grows with its options, ticked once it shows over
            // the main window: every time set, brightness by time of day and
            // timed on/off; then in a font large enough that its options must
            // scroll.
            TDlgUsbForm Usb(&Form);
            Usb.show();
            QApplication::processEvents();
            QFont Large = Usb.font();
            Large.setPointSize(Large.pointSize() * 2);
            for (const bool LargeFont : {false, true}) {
                SCOPED_TRACE(LargeFont ? "large font" : "");
                if (LargeFont)
                    Usb.setFont(Large);
                for (QAbstractButton* Option : {static_cast<QAbstractButton*>(Usb.chkCheckTime()),
                                                static_cast<QAbstractButton*>(Usb.chkAlertLight()),
                                                static_cast<QAbstractButton*>(Usb.chkTimeOnOff())}) {
                    Option->setChecked(false);
                    Option->click();
                }
                Usb.findChild<QAbstractButton*>(QStringLiteral("optTimeBright"))->click();
                QApplication::processEvents();
                EXPECT_EQ(OutsideTheScreen(&Usb), "");
                EXPECT_EQ(Lines(CutCaptionsOf(&Usb)), "");
                for (QPushButton* Button : {Usb.btnExport(), Usb.findChild<QPushButton*>(QStringLiteral("btnCancel"))})
                    EXPECT_EQ(UnscrolledSize(Button, &Usb), Button->size()) << Button->objectName().toStdString();
            }
        }
        FForm.reset();
        TLanguageHandler::SetGlobal(nullptr);
    }
}

} // namespace
