// A project whose rows name a picture outside its folder by a relative name
// that climbs out of it ("../x.png", as older versions wrote them), saved
// through the window's Save As into a folder at another depth: the window's
// item and the new file's rows both still lead to that picture, so that the
// next Save writes a name that leads to it too. Where the old name, read
// from the new folder, would lead to another picture, one lies there.
#include "common/config/apppaths.h"
#include "common/core/messageboxes.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/rtfregionlist.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/storage/dm.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"
#include "ui/mainwindowfixture.h"
#include "ui/pictureproject.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/mainwindow/projectcontroller.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using PictureFixtures::OwnColourPng;

// What each picture item of AScreens shows, as the bytes of its file
// ("none" when it names no file), the project folder being the one set now.
QList<QByteArray> ItemBytes(const TLedFactoryList& AScreens)
{
    QList<QByteArray> Shown;
    for (const QString& File : PictureProject::ItemFiles(AScreens))
        Shown << (QFileInfo(File).isFile() ? ReadFile(File) : QByteArray("none"));
    return Shown;
}

// What each picture item of the project file AFileName shows, read afresh.
QList<QByteArray> FileItemBytes(const QString& AFileName)
{
    QList<QByteArray> Shown;
    PictureProject::ReadAfresh(AFileName, [&Shown](const TLedFactoryList& AScreens) { Shown = ItemBytes(AScreens); });
    return Shown;
}

// Saves into AFileName a project whose picture region's rows name ARows as
// they stand, as an older version wrote them (this version writes a name
// that climbs out of the folder in full).
void SaveWithRows(const QString& AFileName, const QStringList& ARows)
{
    QStringList Placeholders;
    for (int I = 0; I < ARows.size(); ++I)
        Placeholders << QStringLiteral("placeholder%1.png").arg(I);
    PictureProject::Save(AFileName, QStringLiteral("屏幕"), Placeholders);
    TProjectDocument Writer;
    Tdm& Data = Writer.DataModule();
    ASSERT_TRUE(Data.OpenDatabase(AFileName)) << Data.LastError().toStdString();
    for (int I = 0; I < ARows.size(); ++I)
        Data.Execute(QStringLiteral("update PictureRegionParams set FileName=? where FileName=?"),
                     {ARows[I], Placeholders[I]});
    ASSERT_TRUE(Data.OpenDatabase(QString()));
}

// AShown (ItemBytes) as text: "picture <index in APictures>", "none", or
// "another picture" (one the old name leads to from the new folder).
std::string Shown(const QList<QByteArray>& AShown, const QList<QByteArray>& APictures)
{
    QStringList Lines;
    for (const QByteArray& Bytes : AShown) {
        const qsizetype At = APictures.indexOf(Bytes);
        Lines << (Bytes == "none" ? QStringLiteral("none")
                  : At >= 0       ? QStringLiteral("picture %1").arg(At)
                                  : QStringLiteral("another picture"));
    }
    return Lines.join(QStringLiteral(", ")).toStdString();
}

using SaveAsNamesOutside = ChosenFilesFixture;

} // namespace

// Each case: the project file's folder and the names its rows hold (where
// the pictures lie follows from them), and the folder Save As writes into,
// all relative to the case's root. The window's item and the new file
// show the pictures the project showed; so does the file after a Save in
// the window, opened afresh.
TEST_F(SaveAsNamesOutside, NamesThatClimbOutOfTheFolderLeadToTheSamePicturesAfterSaveAsAndSave)
{
    const struct
    {
        const char* Name;
        const char* Project;
        QStringList Rows;
        const char* Destination;
    } Cases[] = {
        {"two levels deeper", "p/", {QStringLiteral("../x.png")}, "p/d1/d2/"},
        {"one level deeper", "p/", {QStringLiteral("../x.png")}, "p/d1/"},
        {"one level up, where the picture is", "p/", {QStringLiteral("../x.png")}, ""},
        {"a folder of the same depth", "p/", {QStringLiteral("../x.png")}, "q/"},
        {"two names out of a deeper folder, one level up", "p/q/",
         {QStringLiteral("../../x.png"), QStringLiteral("../pics/y.png")}, "p/"},
        {"two names out of a deeper folder, two levels deeper", "p/q/",
         {QStringLiteral("../../x.png"), QStringLiteral("../pics/y.png")}, "p/q/d1/d2/"},
    };
    OpenChoosingWindow();
    QTemporaryDir Scratch;
    int Number = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Root's own folder lies in the case's folder, so that a name that
        // climbs out of the root stays in it as well.
        const QString CaseFolder = AppPaths::WithSlash(Scratch.path()) + QString::number(++Number) + QLatin1Char('/');
        const QString Root = CaseFolder + QStringLiteral("root/");
        const QString Project = Root + QLatin1String(Case.Project) + QStringLiteral("show.ledprj");
        const QString Copy = Root + QLatin1String(Case.Destination) + QStringLiteral("copy.ledprj");
        QList<QByteArray> Pictures;
        for (int I = 0; I < Case.Rows.size(); ++I) {
            Pictures << OwnColourPng(I + 1);
            WriteFile(QDir::cleanPath(Root + QLatin1String(Case.Project) + Case.Rows[I]), Pictures.back());
            // What the same name leads to from the new folder is another picture.
            const QString Elsewhere = QDir::cleanPath(Root + QLatin1String(Case.Destination) + Case.Rows[I]);
            if (!QFileInfo::exists(Elsewhere) && Elsewhere.startsWith(CaseFolder))
                WriteFile(Elsewhere, OwnColourPng(10 + I));
        }
        QDir().mkpath(QFileInfo(Copy).absolutePath());
        SaveWithRows(Project, Case.Rows);
        ASSERT_EQ(Shown(FileItemBytes(Project), Pictures), Shown(Pictures, Pictures));

        FChosenFile = Project;
        FForm->Project().ActionOpenProjectExecute();
        ASSERT_EQ(FForm->Document().FileName(), Project);
        EXPECT_EQ(Shown(ItemBytes(FForm->Document().Screens()), Pictures), Shown(Pictures, Pictures));

        FBoxes->ClearRequests();
        FChosenFile = Copy;
        FForm->Project().ActionSaveAsProjectExecute();
        ASSERT_EQ(FForm->Document().FileName(), Copy);
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join(u'|').toStdString();
        EXPECT_EQ(Shown(ItemBytes(FForm->Document().Screens()), Pictures), Shown(Pictures, Pictures))
            << "the window's items after Save As";
        EXPECT_EQ(Shown(FileItemBytes(Copy), Pictures), Shown(Pictures, Pictures)) << "the new file";

        // The next Save writes what the window holds.
        ASSERT_NE(FForm->Insert().AddProgram(true), nullptr);
        EXPECT_TRUE(FForm->Project().ActionSaveProjectExecute());
        EXPECT_EQ(Shown(FileItemBytes(Copy), Pictures), Shown(Pictures, Pictures)) << "the file after Save";
        EXPECT_EQ(Shown(ItemBytes(FForm->Document().Screens()), Pictures), Shown(Pictures, Pictures))
            << "the window's items after Save";
    }
}
