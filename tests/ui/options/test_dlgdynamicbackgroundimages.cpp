// The slideshow picture dialog and the pictures of the custom background
// dialog.
#include "ui/options/dlgdynamicbackgroundimages.h"

#include "framefixture.h"
#include "ui/options/backgroundpictures.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(DlgDynamicBackgroundImages, OkRefusedWhileTheListIsEmpty)
{
    TRecordedBoxes Boxes;
    TDlgDynamicBackgroundImages Dialog;
    // Accepting with no files shows one message box and leaves the dialog unaccepted.
    Dialog.accept();
    EXPECT_EQ(Boxes.Count(), 1);
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    Dialog.AddFile(QStringLiteral("a.png"));
    Dialog.AddFile(QStringLiteral("b.png"));
    Dialog.ToolButtonUp->click();
    EXPECT_EQ(Dialog.Files(), (QStringList{QStringLiteral("b.png"), QStringLiteral("a.png")}));
    Dialog.accept();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

TEST(BackgroundPictures, EveryElementAndActionHasAPictureOfItsOwn)
{
    QList<QImage> Pictures;
    // Element and action pictures go into one list, so each is compared with every other, across
    // both kinds as well.
    for (int I = 0; I < BackgroundPictures::ElementCount; ++I)
        Pictures << BackgroundPictures::ElementPicture(I, 28);
    for (int I = 0; I < BackgroundPictures::ActionCount; ++I)
        Pictures << BackgroundPictures::ActionPicture(I, 28);
    for (int I = 0; I < Pictures.size(); ++I) {
        EXPECT_EQ(Pictures[I].size(), QSize(28, 28)) << I;
        bool Drawn = false;
        // The mask keeps only the RGB bits, so a picture counts as drawn once any pixel is not
        // black, whatever its alpha.
        for (int Y = 0; Y < 28 && !Drawn; ++Y)
            for (int X = 0; X < 28 && !Drawn; ++X)
                Drawn = (Pictures[I].pixel(X, Y) & 0xFFFFFF) != 0;
        EXPECT_TRUE(Drawn) << I;
        // Comparing each picture only with those before it checks every pair exactly once.
        for (int J = 0; J < I; ++J)
            EXPECT_NE(Pictures[I], Pictures[J]) << I << " " << J;
    }
}

} // namespace
