// Form translation by component names: captions, hints, lists, hiding and
// disabling, frames under their own section, and designed texts kept for
// entries a language lacks.
#include "common/text/languagehandler.h"
#include "support/tempappfolder.h"
#include "ui/app/formtranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

// A frame takes its texts from its own class's section.
class TFrameSample : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;
};

// Test form whose widget names match the English document's entries: a label inside the frame
// shares the name lblName with a label on the form, one label has no name at all, and two widgets
// sit inside the group box rather than directly on the form.
class TSampleForm : public QWidget
{
    Q_OBJECT

public:
    TSampleForm()
    {
        setWindowTitle(QStringLiteral("窗口"));
        // Returns the widget it was given, so construction, naming and the cast fit in one
        // expression; the tests expect texts to be found by these object names.
        const auto Named = [](QWidget* AWidget, const char* AName) {
            AWidget->setObjectName(QString::fromLatin1(AName));
            return AWidget;
        };
        Label = static_cast<QLabel*>(Named(new QLabel(QStringLiteral("标签"), this), "lblName"));
        // No object name, so the tests expect its designed text to stay after translation.
        Unnamed = new QLabel(QStringLiteral("无名"), this);
        Group = static_cast<QGroupBox*>(Named(new QGroupBox(QStringLiteral("组"), this), "GroupBoxBase"));
        Button = static_cast<QPushButton*>(Named(new QPushButton(QStringLiteral("按钮"), Group), "btnOK"));
        Check = static_cast<QCheckBox*>(Named(new QCheckBox(QStringLiteral("选项"), Group), "chkHidden"));
        Modes = static_cast<QComboBox*>(Named(new QComboBox(this), "cmbModes"));
        // Four designed items against three in the English list, with the third selected, so
        // truncation and the kept selection can both be checked.
        Modes->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")});
        Modes->setCurrentIndex(2);
        Ends = static_cast<QComboBox*>(Named(new QComboBox(this), "cmbEnds"));
        // Three items, so the English "*-*" entry stands between a first and a last replacement.
        Ends->addItems({QStringLiteral("最快"), QStringLiteral("中"), QStringLiteral("最慢")});
        Frame = static_cast<TFrameSample*>(Named(new TFrameSample(this), "frmSample"));
        // Same name as Label; the tests expect this one to take its text from the TFrameSample
        // section, not the form's.
        FrameLabel = static_cast<QLabel*>(Named(new QLabel(QStringLiteral("框内"), Frame), "lblName"));
    }

    QLabel* Label;
    QLabel* Unnamed;
    QGroupBox* Group;
    QPushButton* Button;
    QCheckBox* Check;
    QComboBox* Modes;
    QComboBox* Ends;
    TFrameSample* Frame;
    QLabel* FrameLabel;
};

namespace
{

// Sections are named after widget classes; E="0" is expected to disable the widget and V="0" to
// hide it.
const QByteArray English = R"(<Language>
  <TSampleForm>
    <Caption>Window</Caption>
    <lblName><Caption>Name</Caption><Hint>The region's name</Hint></lblName>
    <GroupBoxBase><Caption>Basics</Caption></GroupBoxBase>
    <btnOK E="0"><Caption>OK</Caption></btnOK>
    <chkHidden V="0"><Caption>Option</Caption></chkHidden>
    <cmbModes><Items><Item>One</Item><Item>Two</Item><Item>Three</Item></Items></cmbModes>
    <cmbEnds><Items><Item>fastest</Item><Item>*-*</Item><Item>slowest</Item></Items></cmbEnds>
  </TSampleForm>
  <TFrameSample>
    <lblName><Caption>In the frame</Caption></lblName>
  </TFrameSample>
</Language>)";

// Knows only the window's title.
const QByteArray Sparse = R"(<Language><TSampleForm><Caption>Fenster</Caption></TSampleForm></Language>)";

class FormTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Index=1 must select English, since the first test expects English texts without choosing
        // a language; SelectLanguage(2) later picks Deutsch.
        Write(QStringLiteral("Languages/Languages.ini"),
              "[Defines]\nEnglish[en]=en.xml\nDeutsch[de]=de.xml\n\n[Selected]\nIndex=1\n");
        Write(QStringLiteral("Languages/en.xml"), English);
        Write(QStringLiteral("Languages/de.xml"), Sparse);
        // Built after the files exist, because the handler is expected to find the language list
        // and documents in the temporary folder.
        Handler = std::make_unique<TLanguageHandler>(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void Write(const QString& ARelative, const QByteArray& AContent)
    {
        const QString Path = Folder.File(ARelative);
        // Creates the Languages folder first; without it QFile::open fails and ASSERT_TRUE stops
        // the test.
        QDir().mkpath(QFileInfo(Path).path());
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(AContent);
    }

    // Declared before Handler, so the folder is set up before SetUp runs and is destroyed after
    // the handler.
    TTempAppFolder Folder;
    std::unique_ptr<TLanguageHandler> Handler;
    // gtest builds a new fixture for each test, so every test starts from the designed texts.
    TSampleForm Form;
};

TEST_F(FormTranslatorTest, TextsListsAndStatesComeFromTheComponentsNames)
{
    ASSERT_TRUE(TFormTranslator(Handler.get()).TranslateForm(&Form));
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(Form.Label->text(), QStringLiteral("Name"));
    EXPECT_EQ(Form.Label->toolTip(), QStringLiteral("The region's name"));
    EXPECT_EQ(Form.Unnamed->text(), QStringLiteral("无名"));
    EXPECT_EQ(Form.Group->title(), QStringLiteral("Basics"));
    EXPECT_EQ(Form.Button->text(), QStringLiteral("OK"));
    EXPECT_FALSE(Form.Button->isEnabled());
    EXPECT_TRUE(Form.Check->isHidden());
    EXPECT_EQ(Form.FrameLabel->text(), QStringLiteral("In the frame"));

    // A longer box loses its extra items; the selection stays.
    ASSERT_EQ(Form.Modes->count(), 3);
    // The fourth designed item is gone; index 2 now holds the English third item.
    EXPECT_EQ(Form.Modes->itemText(2), QStringLiteral("Three"));
    EXPECT_EQ(Form.Modes->currentIndex(), 2);
    // The "*-*" form replaces only the first and last items.
    EXPECT_EQ(Form.Ends->itemText(0), QStringLiteral("fastest"));
    // Only the first and last items of a "*-*" list change; the middle designed item stays.
    EXPECT_EQ(Form.Ends->itemText(1), QStringLiteral("中"));
    EXPECT_EQ(Form.Ends->itemText(2), QStringLiteral("slowest"));
}

TEST_F(FormTranslatorTest, ALanguageWithoutAnEntryShowsTheDesignedText)
{
    // Translates to English first, so switching languages has to undo the English texts.
    TFormTranslator(Handler.get()).TranslateForm(&Form);
    // A text changed by the program after translation; the test expects it to survive the switch,
    // while translated texts the language lacks go back to their designed values.
    Form.Group->setTitle(QStringLiteral("set by the program"));
    Handler->SelectLanguage(2);
    ASSERT_TRUE(TFormTranslator(Handler.get()).TranslateForm(&Form));
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Fenster"));
    EXPECT_EQ(Form.Label->text(), QStringLiteral("标签"));
    EXPECT_TRUE(Form.Label->toolTip().isEmpty());
    EXPECT_EQ(Form.FrameLabel->text(), QStringLiteral("框内"));
    EXPECT_EQ(Form.Group->title(), QStringLiteral("set by the program"));
    EXPECT_EQ(Form.Ends->itemText(0), QStringLiteral("最快"));
}

TEST_F(FormTranslatorTest, WithoutADocumentNothingChanges)
{
    // A handler with no document: translating the form reports failure, translating the frame
    // reports success, and neither changes any text.
    const auto Empty = TLanguageHandler::CreateEmpty();
    EXPECT_FALSE(TFormTranslator(Empty.get()).TranslateForm(&Form));
    EXPECT_TRUE(TFormTranslator(Empty.get()).TranslateFrame(Form.Frame));
    EXPECT_EQ(Form.Label->text(), QStringLiteral("标签"));
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("窗口"));
}

} // namespace

#include "test_formtranslator.moc"
