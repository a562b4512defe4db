// The screen-parameter dialog driven through its widgets: choose a card
// model, give a size beyond its limits, press OK and read the values.
#include "ui/cardmodelsetup.h"
#include "ui/screen/dlgmonitorsetting.h"

#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/monitorinfo.h"
#include "render/richtext/rtfreader.h"
#include "support/freshprocess.h"
#include "support/memorycap.h"
#include "support/oddentries.h"
#include "support/tempappfolder.h"
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"
#include "card/cardpeer.h"
#include "card/files/scfbinaryfile.h"
#include "ui/screen/dlgscanset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QEventLoop>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace
{

TCardModelInfo Model(const char* Name, int ColorCount, int MaxWidth, int MaxHeight, int MaxArea)
{
    TCardModelInfo Info = TCardModelSetup::Model(Name);
    Info.ColorCount = ColorCount;
    Info.MaxWidth = MaxWidth;
    Info.MaxHeight = MaxHeight;
    Info.MaxArea = MaxArea;
    Info.CapacityKB = 2048;
    return Info;
}

void WriteFile(const QString& FileName, const QByteArray& Bytes)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

QByteArray FileBytes(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

class DlgMonitorSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLanguageHandler::SetGlobal(nullptr);
        MessageBoxes::Install(FBoxes);
        const QString Config = GSystemConfigHandler()->GetConfigFolder();
        ASSERT_TRUE(QDir().mkpath(Config));
        // Scan sets: the two presets and one other board (three colours).
        WriteFile(GSystemConfigHandler()->GetConfigFileName(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><CardListDef>0"
                  "</CardListDef></ParametersMode><ScanSetInfos>"
                  "<ScanSetInfo><Name><en>P10</en></Name><ColorCount>1</ColorCount></ScanSetInfo>"
                  "<ScanSetInfo><Name><en>F375</en></Name><ColorCount>2</ColorCount></ScanSetInfo>"
                  "<ScanSetInfo><Name>RGB</Name><ColorCount>3</ColorCount></ScanSetInfo>"
                  "</ScanSetInfos></ConfigsInfo>\n");
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        TCardModelSetup::Install({Model("M4S", 1, 2048, 128, 65536), Model("M4S", 2, 2048, 128, 32768),
                                  Model("M8", 1, 4096, 256, 131072), Model("M8", 2, 4096, 256, 65536),
                                  Model("M8", 3, 4096, 256, 43008)});
        // Without a selected language the code is empty: "M4S_.rtf".
        WriteFile(Config + QStringLiteral("M4S_.rtf"), "{\\rtf1\\ansi Up to 2048 x 128 dots.\\par}");
    }
    void TearDown() override
    {
        QFile::remove(GSystemConfigHandler()->GetConfigFileName());
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        TCardModelInfoHandler::SetGlobal(nullptr);
        MessageBoxes::Install(nullptr);
    }

    TTempAppFolder FFolder;
    std::shared_ptr<TRecordingMessageBoxes> FBoxes = std::make_shared<TRecordingMessageBoxes>();
};

} // namespace

TEST_F(DlgMonitorSettingTest, ChooseModelAndSizeThenOk)
{
    TMonitorInfo Screen;
    Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
    Screen.SetWidth(320);
    Screen.SetHeight(32);
    Screen.SetScanSetIndex(2);
    Screen.SetUseAdvancedConfig(true);

    TdlgMonitorSetting Dialog(nullptr, true);
    Dialog.LoadMonitorInfo(&Screen);
    Dialog.show();
    EXPECT_EQ(Dialog.cmbCardModel()->currentText(), QStringLiteral("M8"));
    EXPECT_EQ(Dialog.cmbBoardType()->currentIndex(), 2);
    EXPECT_TRUE(Dialog.PanelAdvancedParams()->isVisible());
    EXPECT_FALSE(Dialog.lblStatus()->isVisible());
    EXPECT_EQ(Dialog.edtMonitorWidth()->maximum(), 9999);
    EXPECT_EQ(Dialog.edtMonitorHeight()->maximum(), 1024);

    // The user picks M4S: its description is shown; a size within its
    // largest screen but beyond its suggested area shows the area warning.
    Dialog.cmbCardModel()->setCurrentIndex(Dialog.cmbCardModel()->findText(QStringLiteral("M4S")));
    EXPECT_TRUE(Dialog.edtCardParams()->toPlainText().contains(QStringLiteral("2048 x 128")));
    Dialog.edtMonitorWidth()->setValue(2048);
    Dialog.edtMonitorHeight()->setValue(64);
    EXPECT_TRUE(Dialog.lblStatus()->isVisible());
    EXPECT_TRUE(Dialog.lblStatus()->text().contains(QStringLiteral("M4S")));

    // Dot frequency made automatic follows the width for this model.
    Dialog.chkDotFrequencyAuto()->setChecked(true);
    EXPECT_FALSE(Dialog.edtDotFrequency()->isEnabled());
    EXPECT_EQ(Dialog.edtDotFrequency()->Value(), 3);

    // An emptied gamma box (value 0) keeps the dialog open with a warning.
    Dialog.edtGammaReviseValue()->Edit()->clear();
    Dialog.btnOK()->click();
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    EXPECT_EQ(FBoxes->Requests().at(0).Text, QStringLiteral("无效伽马校正值！"));

    Dialog.edtGammaReviseValue()->Edit()->setText(QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(Dialog.edtGammaReviseValue()->Value(), 4.0); // clamped as it is typed
    Dialog.edtThreshold()->Edit()->setText(QStringLiteral("5000"));
    Dialog.btnOK()->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());

    const TMonitorSettingValues V = Dialog.Values();
    EXPECT_EQ(V.CardModel, QStringLiteral("M4S"));
    EXPECT_EQ(V.Width, 2048); // the area warning never refuses a size
    EXPECT_EQ(V.Height, 64);
    EXPECT_EQ(V.ScanSetIndex, 2);
    EXPECT_EQ(V.Threshold, 999); // left box: put into its range
    EXPECT_TRUE(V.DotFrequencyAuto);
    EXPECT_EQ(V.DotFrequency, 3);
    EXPECT_FLOAT_EQ(V.GammaReviseValue, 4.0f);
    EXPECT_TRUE(V.UseAdvancedConfig);
    EXPECT_EQ(Dialog.GetColorMode(), V.ColorMode);

    V.ApplyTo(Screen);
    EXPECT_EQ(Screen.Width(), 2048);
    EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M4S"));
    EXPECT_EQ(Screen.ControlCardInfo()->Capacity(), 2048 * 1024);
}

// A size beyond the chosen card model's largest screen (what an open would
// cut) keeps the dialog open with the reason, also when it came from a
// change of the model; within it OK closes.
TEST_F(DlgMonitorSettingTest, ASizeBeyondTheModelsLargestScreenIsRefused)
{
    TCardModelSetup::Install({Model("M4S", 1, 2048, 128, 65536), Model("M0S", 1, 256, 16, 4096)});
    TMonitorInfo Screen;
    Screen.ControlCardInfo()->SetModel(QStringLiteral("M4S"));
    Screen.SetWidth(512);
    Screen.SetHeight(64);
    Screen.SetScanSetIndex(2);

    TdlgMonitorSetting Dialog(nullptr, true);
    Dialog.LoadMonitorInfo(&Screen);
    Dialog.show();
    EXPECT_FALSE(Dialog.lblStatus()->isVisible());
    Dialog.cmbCardModel()->setCurrentIndex(Dialog.cmbCardModel()->findText(QStringLiteral("M0S")));
    ASSERT_EQ(Dialog.edtMonitorWidth()->value(), 512);
    // The status names the largest screen, not only the suggested area.
    EXPECT_TRUE(Dialog.lblStatus()->isVisible());
    EXPECT_TRUE(Dialog.lblStatus()->text().contains(QStringLiteral("256"))) << Dialog.lblStatus()->text().toStdString();

    Dialog.btnOK()->click();
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_EQ(FBoxes->Requests().size(), 1);
    const QString Warning = FBoxes->Requests().at(0).Text;
    for (const QString& Part : {QStringLiteral("M0S"), QStringLiteral("512"), QStringLiteral("64"), QStringLiteral("256"),
                                QStringLiteral("16")})
        EXPECT_TRUE(Warning.contains(Part)) << Warning.toStdString();

    // Only the width within the largest screen is still too high.
    Dialog.edtMonitorWidth()->setValue(256);
    Dialog.btnOK()->click();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(FBoxes->Requests().size(), 2);
    Dialog.edtMonitorHeight()->setValue(16);
    EXPECT_FALSE(Dialog.lblStatus()->isVisible());
    Dialog.btnOK()->click();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FBoxes->Requests().size(), 2);
    const TMonitorSettingValues V = Dialog.Values();
    EXPECT_EQ(V.CardModel, QStringLiteral("M0S"));
    EXPECT_EQ(V.Width, 256);
    EXPECT_EQ(V.Height, 16);
}

TEST_F(DlgMonitorSettingTest, PresetAndAdvancedToggle)
{
    TMonitorInfo Screen;
    Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
    Screen.SetWidth(100);
    Screen.SetHeight(40);
    Screen.SetScanSetIndex(0);

    TdlgMonitorSetting Dialog;
    Dialog.LoadMonitorInfo(&Screen);
    Dialog.show();
    // The P10 preset: whole boards of 32 x 16, spin steps of one board.
    EXPECT_TRUE(Dialog.PresetButton(0)->isChecked());
    EXPECT_EQ(Dialog.edtMonitorWidth()->value(), 96);
    EXPECT_EQ(Dialog.edtMonitorHeight()->value(), 32);
    EXPECT_EQ(Dialog.edtMonitorWidth()->singleStep(), 32);
    Dialog.edtMonitorWidth()->stepBy(1);
    EXPECT_EQ(Dialog.edtMonitorWidth()->value(), 128);

    // Folded advanced values: no gamma check.
    EXPECT_FALSE(Dialog.PanelAdvancedParams()->isVisible());
    Dialog.btnAdvanced()->click();
    EXPECT_TRUE(Dialog.PanelAdvancedParams()->isVisible());
    Dialog.btnAdvanced()->click();
    EXPECT_FALSE(Dialog.PanelAdvancedParams()->isVisible());

    // Choosing the other preset shows the board types; the choice stays,
    // and so does the dual colour chosen before.
    Dialog.PresetButton(1)->click();
    ASSERT_EQ(Dialog.Rules().ColorModeIndex(), 1);
    Dialog.PresetButton(2)->click();
    EXPECT_TRUE(Dialog.findChild<QWidget*>(QStringLiteral("pnlOther"))->isVisible());
    EXPECT_TRUE(Dialog.PresetButton(2)->isChecked());
    EXPECT_EQ(Dialog.Rules().ColorModeIndex(), 1);
    Dialog.cmbBoardType()->setCurrentIndex(2);
    EXPECT_TRUE(Dialog.PresetButton(2)->isChecked());
    EXPECT_EQ(Dialog.edtMonitorWidth()->singleStep(), 1);
    // Cancel closes without OK.
    ASSERT_NE(Dialog.btnCancel(), nullptr);
    Dialog.btnCancel()->click();
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_EQ(TdlgMonitorSetting(nullptr, false).btnCancel(), nullptr);
}

// Under "other boards" with a preset's board type, a card model chosen (or
// that board type chosen again) puts the preset back: its panel shows and
// the board-type rows go, exactly as when the user chooses that preset.
TEST_F(DlgMonitorSettingTest, ThePanelsFollowAPresetPutBackByARule)
{
    struct TCase
    {
        const char* Name;
        int ScanSet;   // the screen's
        int BoardType; // the preset's board type the change ends on
        std::function<void(TdlgMonitorSetting&)> Change;
    };
    const TCase Cases[] = {
        {"card model", 0, 0,
         [](TdlgMonitorSetting& D) {
             D.cmbCardModel()->setCurrentIndex(D.cmbCardModel()->findText(QStringLiteral("M4S")));
         }},
        {"board type", 2, 1, [](TdlgMonitorSetting& D) { D.cmbBoardType()->setCurrentIndex(1); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
        Screen.SetWidth(256);
        Screen.SetHeight(64);
        Screen.SetScanSetIndex(Case.ScanSet);
        TdlgMonitorSetting Dialog;
        Dialog.LoadMonitorInfo(&Screen);
        Dialog.show();
        auto* Other = Dialog.findChild<QWidget*>(QStringLiteral("pnlOther"));
        auto* Special = Dialog.findChild<QWidget*>(QStringLiteral("pnlSpecial"));
        const auto Label = [&Dialog](const char* AName) {
            return Dialog.findChild<QLabel*>(QString::fromLatin1(AName))->text();
        };
        const auto Shown = [&] {
            return QStringList{QString::number(Dialog.Rules().PresetIndex()), Other->isVisible() ? "other" : "-",
                               Special->isVisible() ? "special" : "-", Label("lblRow"), Label("lblColumn"),
                               Label("lblRowDot"), Label("lblColumnDot")}
                .join(u' ')
                .toStdString();
        };
        Dialog.PresetButton(2)->click();
        ASSERT_TRUE(Other->isVisible());
        ASSERT_FALSE(Special->isVisible());

        Case.Change(Dialog);
        EXPECT_TRUE(Dialog.PresetButton(Case.BoardType)->isChecked());
        EXPECT_FALSE(Other->isVisible());
        EXPECT_TRUE(Special->isVisible());
        const std::string ByTheRule = Shown();
        Dialog.PresetButton(Case.BoardType)->click();
        EXPECT_EQ(ByTheRule, Shown());
    }
}

// A screen whose board type went away (its scan-file pair, or its entry of
// the settings file): the dialog says so, naming the board type and its
// file, selects no board type and keeps the screen's colours; OK without a
// new choice keeps the screen's board type and colours, and what else was
// changed is applied. A screen whose board type is listed shows no such text.
TEST_F(DlgMonitorSettingTest, AScreenWhoseBoardTypeWentAwayKeepsItOnOk)
{
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    const QString Settings = GSystemConfigHandler()->GetConfigFileName();
    const QByteArray WithoutRgb =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigsInfo><ParametersMode><CardListDef>0"
        "</CardListDef></ParametersMode><ScanSetInfos>"
        "<ScanSetInfo><Name><en>P10</en></Name><ColorCount>1</ColorCount></ScanSetInfo>"
        "<ScanSetInfo><Name><en>F375</en></Name><ColorCount>2</ColorCount></ScanSetInfo>"
        "</ScanSetInfos></ConfigsInfo>\n";
    const QByteArray SettingsBefore = FileBytes(Settings);
    const struct
    {
        const char* Case;
        const char* BoardType; // the screen's: "Module" (a pair) or "RGB"
        int ColorMode;
        bool Gone;
        QString File; // the file the dialog names
    } Cases[] = {
        {"a pair, listed", "Module", 1, false, QString()},
        {"a pair gone", "Module", 1, true, Folder + QStringLiteral("Module.SEF")},
        {"an entry of the settings file gone", "RGB", 2, true, Settings},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        WriteFile(Settings, SettingsBefore);
        ASSERT_TRUE(QDir(Folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(Folder));
        // Pairs of two colours (byte 34 of the .SCF).
        QByteArray Scf(78, '\0');
        Scf[34] = 2;
        for (const char* Pair : {"Board", "Module"}) {
            WriteFile(Folder + QLatin1String(Pair) + QStringLiteral(".SCF"), Scf);
            WriteFile(Folder + QLatin1String(Pair) + QStringLiteral(".SEF"), QByteArray(600, '\0'));
        }
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        QStringList Names;
        for (const TScanSetInfo& Info : GSystemConfigHandler()->ScanSets().GetScanSetList())
            Names << Info.Name;
        const int Index = int(Names.indexOf(QLatin1String(Case.BoardType)));
        ASSERT_GE(Index, 2) << Names.join(u',').toStdString();

        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
        Screen.SetWidth(256);
        Screen.SetHeight(32);
        Screen.SetScanSetIndex(Index);
        Screen.SetColorMode(Case.ColorMode);
        if (Case.Gone && QByteArray(Case.BoardType) == "RGB") {
            WriteFile(Settings, WithoutRgb);
        } else if (Case.Gone) {
            for (const char* Extension : {".SCF", ".SEF"})
                ASSERT_TRUE(QFile::remove(Folder + QLatin1String(Case.BoardType) + QLatin1String(Extension)));
        }

        TdlgMonitorSetting Dialog(nullptr, true);
        Dialog.LoadMonitorInfo(&Screen);
        Dialog.show();
        const QLabel* Told = Dialog.findChild<QLabel*>(QStringLiteral("lblBoardTypeGone"));
        EXPECT_NE(Told, nullptr);
        EXPECT_EQ(Told && Told->isVisible(), Case.Gone);
        if (Case.Gone && Told) {
            EXPECT_TRUE(Told->text().contains(QLatin1String(Case.BoardType))) << Told->text().toStdString();
            EXPECT_TRUE(Told->text().contains(QDir::toNativeSeparators(Case.File))) << Told->text().toStdString();
        }
        if (Case.Gone) {
            EXPECT_EQ(Dialog.cmbBoardType()->currentIndex(), -1);
        } else {
            EXPECT_EQ(Dialog.cmbBoardType()->currentText(), QLatin1String(Case.BoardType));
        }
        EXPECT_EQ(Dialog.cmbMonitorColorMode()->currentIndex(), Case.ColorMode);

        Dialog.edtMonitorWidth()->setValue(320);
        Dialog.btnOK()->click();
        ASSERT_EQ(Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Dialog.Values().ColorMode, Case.ColorMode);
        Dialog.ApplyTo(Screen);
        EXPECT_EQ(Screen.ScanSet().Name.toStdString(), Case.BoardType);
        EXPECT_EQ(Screen.ScanSetIndex(), Index);
        EXPECT_EQ(Screen.ColorMode(), Case.ColorMode);
        EXPECT_EQ(Screen.Width(), 320);
        EXPECT_EQ(Screen.ListedScanSetIndex() < 0, Case.Gone);
    }
}

// A help text is read only from a regular file: a named pipe (whose opening
// waits for a writer) or a link to an endless device shows no text. The
// cases run in a process of their own with a bounded wait and a cap on its
// memory: a read that waits or grows without end fails the test.
TEST(DlgMonitorSettingHelp, AHelpFileThatIsNoRegularFileShowsNothing)
{
    if (!qEnvironmentVariableIsSet("LEDSIGN_HELP_NOT_REGULAR")) {
        FreshProcess::ExpectCasePasses("LEDSIGN_HELP_NOT_REGULAR", QStringLiteral("1"),
                                       QStringLiteral("DlgMonitorSettingHelp.AHelpFileThatIsNoRegularFileShowsNothing"));
        return;
    }
    MemoryCap::Apply();
    const struct
    {
        const char* Name;
        std::optional<TOddEntry> Kind; // none: a regular file
        QString Text;
    } Cases[] = {
        {"an RTF file", std::nullopt, QStringLiteral("Up to 2048 x 128 dots.")},
        {"a named pipe", TOddEntry::Pipe, QString()},
        {"a link to an endless device", TOddEntry::Device, QString()},
        {"a folder", TOddEntry::Folder, QString()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Root;
        const QString Name = Root.filePath(QStringLiteral("M4S_en.rtf"));
        if (Case.Kind)
            ASSERT_TRUE(MakeOddEntry(*Case.Kind, Name));
        else
            WriteFile(Name, "{\\rtf1\\ansi Up to 2048 x 128 dots.\\par}");
        QTextEdit Box;
        Box.setPlainText(QStringLiteral("the model before"));
        TdlgMonitorSetting::LoadHelpText(&Box, Name);
        EXPECT_EQ(Box.toPlainText().trimmed(), Case.Text);
    }
}

TEST(DlgMonitorSettingHelp, ShippedHelpTextsRead)
{
    // Every card model of the shipped table has a description in both
    // languages, and the advanced values a help text.
    const QDir Config(QStringLiteral(LEDSIGN_DATA_DIR "/config"));
    const QStringList Files = Config.entryList({QStringLiteral("*.rtf")}, QDir::Files);
    EXPECT_TRUE(Files.contains(QStringLiteral("parms_zh-CN.rtf")));
    EXPECT_TRUE(Files.contains(QStringLiteral("parms_en.rtf")));
    EXPECT_TRUE(Files.contains(QStringLiteral("M8_zh-CN.rtf")));
    EXPECT_TRUE(Files.contains(QStringLiteral("M64E_en.rtf")));
    for (const QString& Name : Files) {
        SCOPED_TRACE(Name.toStdString());
        QFile File(Config.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        QTextEdit Box;
        TRtfReader::ReadDocument(File.readAll(), *Box.document());
        const QString Text = Box.toPlainText();
        if (Name.startsWith(QStringLiteral("parms_")))
            continue;
        const QString Model = Name.section(QLatin1Char('_'), 0, 0);
        EXPECT_TRUE(Text.contains((Name.contains(QStringLiteral("zh-CN")) ? QStringLiteral("控制卡 ")
                                                                         : QStringLiteral("Controller card "))
                                  + Model))
            << Text.toStdString();
    }
}

// Scan-set dialog -------------------------------------------------------------------

TEST_F(DlgMonitorSettingTest, ScanSetDialogKeepsAStoredValueOutsideItsLists)
{
    // Entry 2 ("RGB") with values none of the lists offers.
    TScanSetInfo Odd = GSystemConfigHandler()->ScanSets().GetScanSetInfo(2);
    Odd.RowCount = 6;
    Odd.ScanType = 7;
    Odd.DecodedMode = 5;
    Odd.BitControl = 0x8000 | 0x20;
    ASSERT_TRUE(GSystemConfigHandler()->ScanSets().SaveScanSetInfo(Odd, 2, TScanSetCatalogue::KScanSetChange));

    TDlgScanSet Dialog(nullptr, 2, {QStringLiteral("Single"), QStringLiteral("Dual"), QStringLiteral("Three")}, 2);
    Dialog.show();
    EXPECT_EQ(Dialog.cmbScanLines()->currentText(), QStringLiteral("6"));
    EXPECT_EQ(Dialog.cmbScanType()->currentText(), QStringLiteral("7"));
    // Parameter entries offer no "point" items.
    EXPECT_EQ(Dialog.cmbWinding()->count(), 2);
    const TScanSetInfo Collected = Dialog.Collect();
    EXPECT_EQ(Collected.RowCount, 6);
    EXPECT_EQ(Collected.ScanType, 7);
    EXPECT_EQ(Collected.DecodedMode, 5);
    EXPECT_EQ(Collected.BitControl, 0x8000 | 0x20);
    EXPECT_EQ(Collected.ColorCount, 3);
}

TEST_F(DlgMonitorSettingTest, NewScanSetFromTheChosenItems)
{
    const int Before = GSystemConfigHandler()->ScanSets().GetScanSetCount();
    TDlgScanSet Dialog(nullptr, -1, {QStringLiteral("Single"), QStringLiteral("Dual")}, 1);
    Dialog.SetShowModeChoice(true);
    Dialog.show();
    EXPECT_TRUE(Dialog.pnlSelect()->isVisible());
    Dialog.Button1Click();
    EXPECT_FALSE(Dialog.pnlSelect()->isVisible());
    const auto Choose = [](QComboBox* Combo, int Value) { Combo->setCurrentIndex(Combo->findData(Value)); };
    Choose(Dialog.cmbScanType(), 8);
    Choose(Dialog.cmbScanLines(), 4);
    Choose(Dialog.cmbWrap(), 16);
    Choose(Dialog.cmbWinding(), 1);
    Choose(Dialog.cmbDataPolarity(), 1);
    // Without a name nothing is saved and the dialog stays.
    Dialog.btnOKClick();
    EXPECT_TRUE(Dialog.isVisible());
    Dialog.edtScanSetName()->setText(QStringLiteral("Mine"));
    Dialog.btnOKClick();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    ASSERT_EQ(GSystemConfigHandler()->ScanSets().GetScanSetCount(), Before + 1);
    const TScanSetInfo Saved = GSystemConfigHandler()->ScanSets().GetScanSetInfo(Before);
    EXPECT_EQ(Saved.Name, QStringLiteral("Mine"));
    EXPECT_EQ(Saved.ScanType, 8);
    EXPECT_EQ(Saved.RowCount, 4);
    EXPECT_EQ(Saved.WindingDigit, 16);
    EXPECT_EQ(Saved.BitControl, 0x9000);
    EXPECT_EQ(Saved.ColorCount, 2);
}

TEST_F(DlgMonitorSettingTest, ScanSetDialogShowsABuiltInEntryOnly)
{
    // Entry 0 ("P10") is a built-in template.
    TScanSetInfo Builtin = GSystemConfigHandler()->ScanSets().GetScanSetInfo(0);
    Builtin.DefaultTemplate = true;
    ASSERT_TRUE(GSystemConfigHandler()->ScanSets().SaveScanSetInfo(Builtin, 0, TScanSetCatalogue::KScanSetChange));
    const QByteArray Stored = FileBytes(GSystemConfigHandler()->GetConfigFileName());

    TDlgScanSet Dialog(nullptr, 0, {QStringLiteral("Single"), QStringLiteral("Dual")}, 0);
    Dialog.show();
    EXPECT_EQ(Dialog.edtScanSetName()->text(), QStringLiteral("P10"));
    QWidget* const Controls[] = {Dialog.edtScanSetName(), Dialog.cmbScanType(), Dialog.cmbWrap(),
                                 Dialog.cmbWinding(), Dialog.cmbScanLines(), Dialog.cmbStr(),
                                 Dialog.cmbSecondaryWind(), Dialog.cmbDecoding(), Dialog.cmbMirror(),
                                 Dialog.cmbDataPolarity(), Dialog.cmbMonitorColor(), Dialog.cmbOEPolarity(),
                                 Dialog.chkJiaoTi(), Dialog.btnOK()};
    for (QWidget* Control : Controls)
        EXPECT_FALSE(Control->isEnabled()) << Control->objectName().toStdString();
    // Enter does not save it either; Cancel closes.
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&Dialog, &Enter);
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(FileBytes(GSystemConfigHandler()->GetConfigFileName()), Stored);
    Dialog.reject();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

TEST_F(DlgMonitorSettingTest, ScanSetDialogEditsAScanFileEntry)
{
    // A scan-file pair whose settings have the winding bits 15, 14, 13 set
    // and STR negative (bit 11).
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(Folder));
    QByteArray Scf(96, '\0');
    Scf[30] = 8;  // rows
    Scf[31] = 4;  // scan type
    Scf[34] = 1;  // one colour
    Scf[38] = 0;
    Scf[39] = char(0xE8); // bits 15, 14, 13 and 11
    WriteFile(Folder + QStringLiteral("Board.SCF"), Scf);
    WriteFile(Folder + QStringLiteral("Board.SEF"), QByteArray(600, '\x11'));
    GSystemConfigHandler()->ScanSets().LoadScanFiles();
    const int Index = GSystemConfigHandler()->ScanSets().GetScanFileStart();
    ASSERT_GE(Index, 0) << GSystemConfigHandler()->ScanSets().GetScanFileProblems().join(u'\n').toStdString();
    const TScanSetInfo Before = GSystemConfigHandler()->ScanSets().GetScanSetInfo(Index);
    ASSERT_TRUE(Before.IsScanFile());

    TDlgScanSet Dialog(nullptr, Index, {QStringLiteral("Single"), QStringLiteral("Dual")}, 0);
    Dialog.show();
    // The four lists the file defines show "point".
    for (QComboBox* Combo : {Dialog.cmbWrap(), Dialog.cmbWinding(), Dialog.cmbSecondaryWind(), Dialog.cmbMirror()})
        EXPECT_EQ(Combo->currentText(), QStringLiteral("描点")) << Combo->objectName().toStdString();
    EXPECT_EQ(Dialog.cmbStr()->currentIndex(), 1);
    EXPECT_TRUE(Dialog.btnOK()->isEnabled());
    Dialog.btnOKClick();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);

    const TScanSetInfo Saved = GSystemConfigHandler()->ScanSets().GetScanSetInfo(Index);
    EXPECT_EQ(Saved.FileIndex, Before.FileIndex);
    EXPECT_EQ(Saved.Folder, Before.Folder);
    EXPECT_EQ(Saved.RowCount, 8);
    EXPECT_EQ(Saved.ScanType, 4);
    EXPECT_EQ(Saved.WindingDigit, 0);
    // Bit 4 marks the edited scan file; the winding bits are the file's, cleared here.
    EXPECT_EQ(Saved.BitControl, 0x800 | 0x10);
}

// A board type renamed, or a new one named, as another board type is
// named (letter case aside: the scan files are found by name whatever its
// case) is refused with the name: neither the other's scan files nor
// "configs.xml" nor the list change, and the dialog stays open.
TEST_F(DlgMonitorSettingTest, ScanSetDialogRefusesANameAnotherBoardTypeHas)
{
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(Folder));
    for (const char* Name : {"Left", "Right"}) {
        QByteArray Scf(96, '\0');
        Scf[30] = 8;
        Scf[31] = 4;
        WriteFile(Folder + QString::fromLatin1(Name) + QStringLiteral(".SCF"), Scf);
        WriteFile(Folder + QString::fromLatin1(Name) + QStringLiteral(".SEF"), QByteArray(600, '\x11'));
    }
    TScanSetCatalogue& ScanSets = GSystemConfigHandler()->ScanSets();
    ScanSets.LoadScanSetInfos();
    QStringList Names;
    ScanSets.GetScanSetDisplayNames(Names);
    ASSERT_EQ(Names, (QStringList{"P10", "F375", "Left", "Right", "RGB"}));
    const QStringList Files{Folder + QStringLiteral("Left.SCF"), Folder + QStringLiteral("Left.SEF"),
                            Folder + QStringLiteral("Right.SCF"), Folder + QStringLiteral("Right.SEF"),
                            GSystemConfigHandler()->GetConfigFileName()};
    QList<QByteArray> Before;
    for (const QString& File : Files)
        Before << FileBytes(File);

    const struct
    {
        int Entry; // -1: a new board type
        const char* Name;
    } Cases[] = {{2, "Right"}, {2, "right"}, {4, "LEFT"}, {-1, "RGB"}, {-1, "p10"}, {4, "F375"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Entry) + " " + Case.Name);
        FBoxes->ClearRequests();
        TDlgScanSet Dialog(nullptr, Case.Entry, {QStringLiteral("Single"), QStringLiteral("Dual")}, 0);
        Dialog.show();
        Dialog.edtScanSetName()->setText(QString::fromLatin1(Case.Name));
        Dialog.btnOKClick();
        EXPECT_TRUE(Dialog.isVisible());
        EXPECT_NE(Dialog.result(), QDialog::Accepted);
        ASSERT_EQ(FBoxes->Requests().size(), 1);
        EXPECT_TRUE(FBoxes->Requests()[0].Text.contains(QString::fromLatin1(Case.Name)))
            << FBoxes->Requests()[0].Text.toStdString();
        QStringList After;
        ScanSets.GetScanSetDisplayNames(After);
        EXPECT_EQ(After, Names);
        for (int I = 0; I < Files.size(); ++I)
            EXPECT_TRUE(FileBytes(Files[I]) == Before[I]) << Files[I].toStdString();
    }
    // Its own name, in another letter case too, is no other board type's.
    TDlgScanSet Own(nullptr, 4, {QStringLiteral("Single"), QStringLiteral("Dual")}, 0);
    Own.show();
    Own.edtScanSetName()->setText(QStringLiteral("rgb"));
    Own.btnOKClick();
    EXPECT_EQ(Own.result(), QDialog::Accepted);
    EXPECT_EQ(ScanSets.GetScanSetInfo(4).Name, QStringLiteral("rgb"));
}

// Scan-file pairs that cannot be board types: one without its .SCF, one
// without its .SEF, one whose .SCF is too short. Each is named in the board-type panel with its reason;
// the sound pair beside them is a board type, and a folder without such
// pairs shows no such text.
TEST_F(DlgMonitorSettingTest, ScanFilePairsLeftOutAreNamedWithTheirReason)
{
    const QString Folder = GSystemConfigHandler()->ScanSets().GetScanSetFolder();
    ASSERT_TRUE(QDir().mkpath(Folder));
    const auto Reason = [](const char* AKey, const char* ADefault, const QString& APath) {
        return GLanguageHandler()->GetMessageFmt(QString::fromLatin1(AKey), QString::fromUtf8(ADefault),
                                                 {QDir::toNativeSeparators(APath)});
    };
    WriteFile(Folder + QStringLiteral("Sound.SCF"), QByteArray(96, '\0'));
    WriteFile(Folder + QStringLiteral("Sound.SEF"), QByteArray(600, '\0'));
    for (const bool WithBadPairs : {false, true}) {
        SCOPED_TRACE(WithBadPairs ? "bad pairs" : "sound pairs only");
        if (WithBadPairs) {
            WriteFile(Folder + QStringLiteral("Half.SEF"), QByteArray(600, '\0'));
            WriteFile(Folder + QStringLiteral("Lone.SCF"), QByteArray(96, '\0'));
            WriteFile(Folder + QStringLiteral("Short.SCF"), QByteArray(40, '\0'));
            WriteFile(Folder + QStringLiteral("Short.SEF"), QByteArray(600, '\0'));
        }
        GSystemConfigHandler()->ScanSets().LoadScanSetInfos();
        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(QStringLiteral("M8"));
        Screen.SetScanSetIndex(2);
        TdlgMonitorSetting Dialog;
        Dialog.LoadMonitorInfo(&Screen);
        Dialog.show();
        Dialog.PresetButton(2)->click();
        EXPECT_TRUE(Dialog.cmbBoardType()->findText(QStringLiteral("Sound")) >= 0);
        EXPECT_LT(Dialog.cmbBoardType()->findText(QStringLiteral("Half")), 0);
        EXPECT_LT(Dialog.cmbBoardType()->findText(QStringLiteral("Short")), 0);
        EXPECT_LT(Dialog.cmbBoardType()->findText(QStringLiteral("Lone")), 0);
        const QLabel* LeftOut = Dialog.findChild<QLabel*>(QStringLiteral("lblScanFilesLeftOut"));
        ASSERT_NE(LeftOut, nullptr);
        EXPECT_EQ(LeftOut->isVisible(), WithBadPairs);
        if (!WithBadPairs)
            continue;
        const QString Text = LeftOut->text();
        EXPECT_TRUE(Text.contains(Reason("Comm.ScanFileMissing", "扫描文件不存在：%s", Folder + QStringLiteral("Half.SCF"))))
            << Text.toStdString();
        EXPECT_TRUE(Text.contains(Reason("Comm.ScanFileMissing", "扫描文件不存在：%s", Folder + QStringLiteral("Lone.SEF"))))
            << Text.toStdString();
        EXPECT_TRUE(Text.contains(Reason("Comm.ScanFileTooShort", "扫描文件不完整：%s", Folder + QStringLiteral("Short.SCF"))))
            << Text.toStdString();
        EXPECT_FALSE(Text.contains(QStringLiteral("Sound"))) << Text.toStdString();
    }
}

// Read-back ----------------------------------------------------------------------------

TEST_F(DlgMonitorSettingTest, ReadBackReachesTheScreenOnlyOnOk)
{
    // The card's own settings: 256 x 32 dots.
    TMonitorInfo CardSide;
    CardSide.SetWidth(256);
    CardSide.SetHeight(32);
    // The card is waited for longer than CTest's timeout per try (a delay
    // of 2 s, and the query's 5 s, at 1000 s each): only its answer ends a
    // request, however busy the machine.
    TCardDialog::SetMillisecondsPerSecond(1000000);
    UdpCardPeer Card([&](const CardFrames::TRequest& Request) {
        if (Request.Code == 54)
            return std::vector<TPeerAnswer>{{CardFrames::Reply(5054, "PM8,V3.2,W256,H32,")}};
        return std::vector<TPeerAnswer>{{CardFrames::Reply(Request.Code + 5000, SCFBinaryFile(&CardSide).BuildBytes())}};
    });
    CardSide.CommunicationParameter()->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    CardSide.CommunicationParameter()->NetWorkParameterInfo()->SetPort(Card.Port());

    for (const bool Ok : {false, true}) {
        TMonitorInfo Screen;
        Screen.ControlCardInfo()->SetModel(QStringLiteral("M4S"));
        Screen.SetWidth(320);
        Screen.SetHeight(16);
        TCommunicationParameter* Link = Screen.CommunicationParameter();
        Link->SetProtocolType(TProtocolType::Udp);
        Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
        Link->NetWorkParameterInfo()->SetPort(Card.Port());
        Link->SetDelay(2);

        TdlgMonitorSetting Dialog(nullptr, true);
        Dialog.LoadMonitorInfo(&Screen);
        Dialog.show();
        QEventLoop Loop;
        int Reports = 0;
        QObject::connect(&Dialog, &TCardDialog::WorkerReported, &Loop, [&](std::optional<TCardCommand> Command, bool) {
            ++Reports;
            if (Command == TCardCommand::ReadScreenParaFile)
                Loop.quit();
        });
        Dialog.btnReadParams()->click();
        // While it reads, the dialog stays.
        Dialog.reject();
        EXPECT_TRUE(Dialog.isVisible());
        Loop.exec();
        EXPECT_EQ(Reports, 2);
        ASSERT_TRUE(Dialog.ReadBack());
        EXPECT_EQ(Dialog.edtMonitorWidth()->value(), 256);
        EXPECT_EQ(Dialog.cmbCardModel()->currentText(), QStringLiteral("M8"));
        // Nothing reached the screen yet.
        EXPECT_EQ(Screen.Width(), 320);
        EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M4S"));
        if (!Ok) {
            Dialog.reject();
            EXPECT_FALSE(Dialog.isVisible());
            continue;
        }
        Dialog.btnOK()->click();
        ASSERT_EQ(Dialog.result(), QDialog::Accepted);
        Dialog.ApplyTo(Screen);
        EXPECT_EQ(Screen.Width(), 256);
        EXPECT_EQ(Screen.Height(), 32);
        EXPECT_EQ(Screen.ControlCardInfo()->Model(), QStringLiteral("M8"));
    }
    TCardDialog::SetMillisecondsPerSecond(0);
}
