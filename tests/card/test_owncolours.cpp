// A screen's card files are built with that screen's own colour settings:
// whichever screen set the shared colour filter last, every way a build
// starts gives the files the screen gives while the filter is its own, and
// the copies a send, an export or a group send makes leave the shared
// filter as it was.
#include "card/files/rcfbinaryfile.h"
#include "card/send/screenfileset.h"
#include "card/send/screensender.h"
#include "common/colour/colorfilter.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/storage/dm.h"
#include "support/picturefixtures.h"
#include "support/tempappfolder.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

struct TColours
{
    const char* Name;
    int Mode;
    int Grey;
};

const TColours Kinds[] = {
    {"full colour, 256 greys", 2, 2}, {"full colour, 32 greys", 2, 1}, {"seven colours", 2, 0},
    {"single colour", 0, 0},          {"dual colour", 1, 0},
};

// The shared filter as a screen of AColours shown in the window sets it.
void ShowColours(const TColours& AColours)
{
    GetColorFilter().SetColorMode(AColours.Mode + 1, AColours.Grey);
}

// Whether the shared filter is as ShowColours(AColours) set it.
bool FilterShows(const TColours& AColours)
{
    TColorFilter Shown;
    Shown.SetColorMode(AColours.Mode + 1, AColours.Grey);
    const TColorFilterSettings Now = GetColorFilter().Settings();
    return Now.MapsLike(Shown.Settings()) && Now.SingleColour == Shown.Settings().SingleColour;
}

// A screen of 128 x 32 dots of the card model "M4S" whose one program holds
// a picture region of 64 x 32 dots showing APicture.
std::unique_ptr<TLedFactory> MakePictureScreen(const QString& APicture)
{
    auto Screen = std::make_unique<TLedFactory>();
    TMonitorInfo& Monitor = *Screen->MonitorInfo();
    Monitor.SetWidth(128);
    Monitor.SetHeight(32);
    TControlCardInfo Card;
    Card.SetModel(QStringLiteral("M4S"));
    Monitor.SetControlCardInfo(Card);
    auto* Program = new TProgramInfo(nullptr, 128, 32);
    Screen->Programs()->Add(Program);
    TRegionBaseInfo Base;
    Base.SetWidth(64);
    Base.SetHeight(32);
    auto* Region = new TPictureRegionInfo(nullptr, &Base, 128, 32);
    Region->SetScreen(&Monitor);
    Program->Regions()->Add(Region);
    EXPECT_NE(Region->AddItem(TRtfRegion::TypePicture, APicture, false, false), nullptr);
    return Screen;
}

using TFiles = std::map<QString, QByteArray>;

TFiles ContentOf(const TScreenFileSet& AFiles)
{
    TFiles Files;
    for (const TCardFileData& File : AFiles.Content)
        Files[File.Name] = File.Data;
    if (!AFiles.Rcf.isEmpty())
        Files[QStringLiteral("ALL.rcf")] = AFiles.Rcf;
    return Files;
}

} // namespace

// For each colour setting of a screen and each other setting the shared
// filter was left at: the files for a card and for a USB disk, those a
// send's and an export's worker builds from its working copy, and the
// content a group send builds from its copy through the project's rows are
// those built while the filter is the screen's own; the shared filter is
// left where it was.
TEST(OwnColours, AScreensFilesDoNotDependOnTheScreenTheSharedFilterWasLeftAt)
{
    TTempAppFolder Folder;
    TProjectDocument Document;
    QString Error;
    ASSERT_TRUE(Document.DataModule().OpenDatabase(Folder.File(QStringLiteral("test.ledprj")), &Error))
        << Error.toStdString();
    const auto Close = qScopeGuard([&Document] { Document.DataModule().OpenDatabase(QString()); });
    const QString Picture =
        PictureFixtures::Write(Folder.Path(), {QStringLiteral("stripes.png"), PictureFixtures::ColourStripesPng()});
    const std::unique_ptr<TLedFactory> Screen = MakePictureScreen(Picture);

    const struct
    {
        const char* Name;
        std::function<TFiles()> Build;
    } Builds[] = {
        {"for a card", [&] { return ContentOf(TScreenFileSet::ForCard(*Screen)); }},
        {"for a USB disk", [&] { return ContentOf(TScreenFileSet::ForUsbDisk(*Screen)); }},
        {"by a send's worker",
         [&] {
             // As the sender makes them: the parameters, the copy, then
             // the settings of the copy.
             const std::unique_ptr<TMonitorInfo> Parameters = TScreenSender::CopyForWorker(*Screen->MonitorInfo());
             const std::unique_ptr<TLedFactory> Copy = Screen->MakeWorkingCopy(Parameters.get());
             return ContentOf(TScreenFileSet::Build(*Copy, TScreenFileSet::SettingsForCard(*Copy)));
         }},
        {"by a group send",
         [&] {
             const std::unique_ptr<TLedFactory> Copy = Screen->Clone(Document.Database(), true);
             const RCFBinaryFile Content(Copy.get(), TScreenFileSet::SettingsForCard(*Screen).Options);
             TFiles Files;
             for (int I = 0; I < Content.FileNames().size(); ++I)
                 Files[Content.FileNames()[I]] = Content.Buffers().value(I);
             return Files;
         }},
    };
    for (const TColours& Own : Kinds) {
        Screen->MonitorInfo()->SetColorMode(Own.Mode);
        Screen->MonitorInfo()->SetColorGrayed(Own.Grey);
        for (const auto& Build : Builds) {
            ShowColours(Own);
            const TFiles Expected = Build.Build();
            ASSERT_TRUE(Expected.count(QStringLiteral("p0_r0.acf"))) << Build.Name;
            for (const TColours& Other : Kinds) {
                if (&Other == &Own)
                    continue;
                SCOPED_TRACE(std::string(Own.Name) + " screen, the filter left at " + Other.Name + ", " + Build.Name);
                ShowColours(Other);
                EXPECT_TRUE(Build.Build() == Expected);
                EXPECT_TRUE(FilterShows(Other));
            }
        }
    }
}
