// The dynamic-background frame and its custom dialog through their real
// widgets: at most five elements, OK refused without element or action,
// Cancel leaves the program's mode, and custom modes select no style.
#include "ui/options/frameoptiondynamicbackground.h"

#include "framefixture.h"
#include "model/program/programinfo.h"
#include "ui/options/dbgelementpanel.h"
#include "ui/options/dlgdynamicbackground.h"
#include "ui/options/dlgdynamicbackgroundimages.h"
#include "support/picturefixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Sends only a left-button release at the widget's centre, with no press before it; the tests rely
// on the panels acting on that release alone.
void Click(QWidget* AWidget)
{
    const QPointF Centre(AWidget->width() / 2.0, AWidget->height() / 2.0);
    QMouseEvent Release(QEvent::MouseButtonRelease, Centre, AWidget->mapToGlobal(Centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &Release);
}

// Runs AAct on the modal dialog once it shows.
void WhenShown(QDialog* ADialog, std::function<void()> AAct)
{
    // With a zero delay, AAct runs on the next pass of the event loop, which the modal dialog's
    // own loop supplies once it is open. The dialog is the context object, so the call is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(0, ADialog, std::move(AAct));
}

TEST(DlgDynamicBackground, AtMostFiveElementsInTheirOrder)
{
    TRecordedBoxes Boxes;
    TDlgDynamicBackground Dialog;
    // 30 is dropped, while 3 and 1 keep their given order.
    Dialog.SetElements({3, 30, 1});
    EXPECT_EQ(Dialog.GetElements(), (QList<qint32>{3, 1}));
    for (int Number : {7, 2, 9})
        Click(Dialog.ElementPanels()[size_t(Number)]);
    // The clicked elements are appended in click order after those already set, reaching the limit
    // of five.
    EXPECT_EQ(Dialog.GetElements(), (QList<qint32>{3, 1, 7, 2, 9}));
    EXPECT_EQ(Boxes.Count(), 0);
    // A sixth is refused with a warning; freeing one allows another.
    Click(Dialog.ElementPanels()[12]);
    // The sixth click raises one warning box and leaves panel 12 unselected.
    EXPECT_EQ(Boxes.Count(), 1);
    EXPECT_FALSE(Dialog.ElementPanels()[12]->Selected());
    // Clicking the selected element 1 frees it, so 12 is then appended at the end, giving {3, 7,
    // 2, 9, 12}.
    Click(Dialog.ElementPanels()[1]);
    Click(Dialog.ElementPanels()[12]);
    EXPECT_EQ(Dialog.GetElements(), (QList<qint32>{3, 7, 2, 9, 12}));
}

TEST(DlgDynamicBackground, OkNeedsAnElementAndAnAction)
{
    TRecordedBoxes Boxes;
    TDlgDynamicBackground Dialog;
    Dialog.SetElements({});
    Dialog.SetAction(-1);
    // With no element and no action, accept warns once and the dialog stays rejected.
    Dialog.accept();
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Boxes.Count(), 1);
    Click(Dialog.ElementPanels()[0]);
    Dialog.accept();
    EXPECT_EQ(Boxes.Count(), 2);
    // The second box differs from the first: the element is now chosen, so the complaint is about
    // the missing action.
    EXPECT_NE(Boxes.LastText(), Boxes.Boxes->Requests().first().Text);
    // Clicking an action twice chooses none again.
    Click(Dialog.ActionPanels()[4]);
    Click(Dialog.ActionPanels()[4]);
    EXPECT_EQ(Dialog.SelectedAction(), -1);
    Click(Dialog.ActionPanels()[4]);
    EXPECT_EQ(Dialog.SelectedAction(), 4);
    Dialog.accept();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // A valid accept raises no further box.
    EXPECT_EQ(Boxes.Count(), 2);
}

TEST(FrameOptionDynamicBackground, ChoosingACustomModeAndCancellingKeepsTheMode)
{
    TChangeCount Changes;
    TProgramInfo Program(nullptr, 64, 32, false);
    Program.SetNotifier(&Changes.Notifier);
    Program.SetEnabledDynamicBackground(true);
    Program.SetDynamicBackgroundStyle(3);
    // Setting up the program raised change events; the count is reset so only the frame's own
    // writes are counted.
    Changes.Count = 0;
    TFrameOptionDynamicBackground Frame;
    Frame.SetProgramInfo(&Program);
    // Binding the frame shows the style without writing it back.
    EXPECT_EQ(Changes.Count, 0);
    EXPECT_EQ(Frame.cmbDynamicBackgroundStyle->currentIndex(), 3);

    WhenShown(Frame.CustomDialog(), [&Frame] { Frame.CustomDialog()->reject(); });
    Frame.optCustomMode->click();
    // A cancelled custom dialog leaves the mode at 0 and moves the radio selection back to the
    // base mode.
    EXPECT_EQ(Program.DynamicBackgroundMode(), 0);
    EXPECT_TRUE(Frame.optBaseMode->isChecked());
    WhenShown(Frame.ImagesDialog(), [&Frame] { Frame.ImagesDialog()->reject(); });
    Frame.optImageMode->click();
    EXPECT_EQ(Program.DynamicBackgroundMode(), 0);
    EXPECT_TRUE(Frame.optBaseMode->isChecked());
    // Neither cancelled dialog wrote anything to the program.
    EXPECT_EQ(Changes.Count, 0);

    // OK stores the choice, and the custom mode shows no style.
    WhenShown(Frame.CustomDialog(), [&Frame] {
        TDlgDynamicBackground* Dialog = Frame.CustomDialog();
        Click(Dialog->ElementPanels()[5]);
        Click(Dialog->ActionPanels()[2]);
        Dialog->accept();
    });
    Frame.optCustomMode->click();
    // Element 5 and action 2 from the dialog are stored along with mode 1.
    EXPECT_EQ(Program.DynamicBackgroundMode(), 1);
    EXPECT_EQ(Program.DynamicBackgroundElements(), QList<qint32>{5});
    EXPECT_EQ(Program.DynamicBackgroundAction(), 2);
    // Rebinding shows the custom mode: the style combo has no current index and is disabled.
    Frame.SetProgramInfo(&Program);
    EXPECT_TRUE(Frame.optCustomMode->isChecked());
    EXPECT_EQ(Frame.cmbDynamicBackgroundStyle->currentIndex(), -1);
    EXPECT_FALSE(Frame.cmbDynamicBackgroundStyle->isEnabled());

    // The slideshow takes the dialog's pictures in their order.
    WhenShown(Frame.ImagesDialog(), [&Frame] {
        Frame.ImagesDialog()->AddFile(QStringLiteral("a.png"));
        Frame.ImagesDialog()->AddFile(QStringLiteral("b.jpg"));
        Frame.ImagesDialog()->accept();
    });
    Frame.optImageMode->click();
    // The pictures are stored in the order they were added, under mode 2.
    EXPECT_EQ(Program.DynamicBackgroundMode(), 2);
    EXPECT_EQ(Program.DynamicBackgroundImages(), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.jpg")}));
    EXPECT_TRUE(Frame.optImageMode->isChecked());
}

// A slideshow picture that cannot be shown is refused with a message naming
// the file and stays out of the list; a good one is added, and only it
// reaches the program.
TEST(FrameOptionDynamicBackground, SlideshowPicturesThatCannotBeShownAreRefused)
{
    QTemporaryDir Folder;
    TRecordedBoxes Boxes;
    TProgramInfo Program(nullptr, 64, 32, false);
    Program.SetEnabledDynamicBackground(true);
    TFrameOptionDynamicBackground Frame;
    Frame.SetProgramInfo(&Program);
    TDlgDynamicBackgroundImages* Dialog = Frame.ImagesDialog();
    QString Chosen;
    // Each click on the add button takes whatever path Chosen holds at that moment.
    Dialog->SetFileChooser([&Chosen](const QString&, const QString&) { return Chosen; });
    const QString Good = PictureFixtures::WriteGood(Folder.path(), QStringLiteral("good.png"));

    WhenShown(Dialog, [&] {
        for (const PictureFixtures::TFixture& Bad : PictureFixtures::Unreadable()) {
            SCOPED_TRACE(Bad.Name.toStdString());
            Chosen = PictureFixtures::Write(Folder.path(), Bad);
            const int Before = Boxes.Count();
            Dialog->ToolButtonAdd->click();
            EXPECT_TRUE(Dialog->Files().isEmpty());
            EXPECT_EQ(Boxes.Count(), Before + 1);
            // The warning names the refused file in native separators.
            EXPECT_TRUE(Boxes.LastText().contains(QDir::toNativeSeparators(Chosen))) << Boxes.LastText().toStdString();
        }
        Chosen = Good;
        Dialog->ToolButtonAdd->click();
        Dialog->accept();
    });
    Frame.optImageMode->click();
    // Only the unreadable fixtures raised boxes; adding the good file was silent.
    EXPECT_EQ(Boxes.Count(), int(PictureFixtures::Unreadable().size()));
    EXPECT_EQ(Program.DynamicBackgroundMode(), 2);
    // The stored path uses native separators, not the form the fixture returned.
    EXPECT_EQ(Program.DynamicBackgroundImages(), QStringList{QDir::toNativeSeparators(Good)});
}

} // namespace
