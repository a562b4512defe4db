// TPdfPageRenderer draws through the PDF drawing module, which it loads on
// the first Load: from the folder the build puts it in, and not at all when
// that folder has none.
#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "render/office/pdfpagerenderer.h"
#include "support/daylogs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A one-page PDF with a black box on it.
QString WriteBoxPdf(const QString& Folder)
{
    const QString FileName = QDir(Folder).filePath(QStringLiteral("box.pdf"));
    QPdfWriter Writer(FileName);
    Writer.setResolution(72);
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter Painter(&Writer);
    Painter.fillRect(QRect(100, 100, 200, 50), Qt::black);
    Painter.end();
    return FileName;
}

// Run in a fresh process (a death test re-runs the program): the module is
// looked for in an empty folder. Exits 0 when Load failed twice and the log
// names the missing module once.
int LoadWithoutModule()
{
    QTemporaryDir Folder;
    AppPaths::SetAppFolder(Folder.path());
    TLogHandler::Start();
    const QString Pdf = WriteBoxPdf(Folder.path());
    TPdfPageRenderer::SetModuleFolder(Folder.path());
    TPdfPageRenderer Renderer;
    const bool Loaded = Renderer.Load(Pdf) || Renderer.Load(Pdf);
    TLogHandler::Stop();
    const QByteArray Logged = ReadDayLogs();
    if (Logged.isEmpty())
        return 2;
    const int Notes = int(Logged.count("PDF pages cannot be drawn"));
    if (Loaded || Renderer.GetPageCount() != 0)
        return 3;
    return Notes == 1 ? 0 : 4;
}

} // namespace

TEST(PdfPageRenderer, DrawsAPageThroughTheModuleTheBuildMakes)
{
    QTemporaryDir Folder;
    TPdfPageRenderer Renderer;
    ASSERT_TRUE(Renderer.Load(WriteBoxPdf(Folder.path())));
    ASSERT_EQ(Renderer.GetPageCount(), 1);
    EXPECT_TRUE(Renderer.GetPageSize(1).isEmpty());
    const QImage Picture = Renderer.RenderPage(0, 72.0);
    ASSERT_FALSE(Picture.isNull());
    EXPECT_EQ(Picture.format(), QImage::Format_RGB888);
    EXPECT_EQ(Picture.size(), Renderer.GetPageSize(0).toSize());
    EXPECT_EQ(TPdfPageRenderer::InkBounds(Picture), QRect(100, 100, 200, 50));
}

TEST(PdfPageRenderer, WithoutTheModuleLoadFailsAndTheLogSaysSoOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(LoadWithoutModule()), ::testing::ExitedWithCode(0), "");
}
