/*
 * Draws PDF pages into pictures through a document object made by a separately loaded module. The
 * module's open function is resolved once, from the folder ModuleFolder gives at that moment, and
 * every renderer shares it. Load replaces any earlier document, and a failed Load leaves none, so
 * the page count is 0 and page calls return empty results. RenderPage checks the index and picture
 * size before the module draws.
 */
#include "render/office/pdfpagerenderer.h"

#include "common/config/apppaths.h"
#include "common/log/loghandler.h"
#include "render/office/ipdfdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {

// Guards GModuleFolder so one thread can set it while another reads it.
QMutex GModuleFolderMutex;
QString GModuleFolder;

// The module's entry point, resolved on the first call; null (and logged
// once) when the module is missing or does not load.
TOpenPdfDocument OpenFunction()
{
    // A function-local static is initialised once, even when several threads call it, so a later
    // SetModuleFolder does not change the module used.
    static const TOpenPdfDocument Function = [] {
        QLibrary Module(QDir(TPdfPageRenderer::ModuleFolder()).filePath(TPdfPageRenderer::ModuleFileName()));
        const auto Open = reinterpret_cast<TOpenPdfDocument>(Module.resolve(OpenPdfDocumentSymbol));
        if (!Open)
            TLogHandler::Log(QStringLiteral("PDF pages cannot be drawn: %1").arg(Module.errorString()));
        // The module stays loaded: documents it made may live until the program ends.
        return Open;
    }();
    return Function;
}

}

TPdfPageRenderer::TPdfPageRenderer() = default;

TPdfPageRenderer::~TPdfPageRenderer() = default;

bool TPdfPageRenderer::Load(const QString& FileName)
{
    // Dropped first, so a failed load leaves no pages rather than the previous file's.
    FDocument.reset();
    if (!QFileInfo(FileName).isFile())
        return false;
    const TOpenPdfDocument Open = OpenFunction();
    if (!Open)
        return false;
    FDocument.reset(Open(FileName));
    return FDocument != nullptr;
}

QString TPdfPageRenderer::ModuleFileName()
{
    return QStringLiteral(LEDSIGN_PDF_MODULE);
}

QString TPdfPageRenderer::ModuleFolder()
{
    const QMutexLocker Lock(&GModuleFolderMutex);
    return GModuleFolder.isEmpty() ? AppPaths::ExecutableFolder() : GModuleFolder;
}

void TPdfPageRenderer::SetModuleFolder(const QString& Folder)
{
    const QMutexLocker Lock(&GModuleFolderMutex);
    GModuleFolder = Folder;
}

int TPdfPageRenderer::GetPageCount() const
{
    // A negative count from the module reads as 0, and a larger one reads as MaxPageCount.
    return FDocument ? std::clamp(FDocument->GetPageCount(), 0, MaxPageCount) : 0;
}

QSizeF TPdfPageRenderer::GetPageSize(int Index) const
{
    if (Index < 0 || Index >= GetPageCount())
        return {};
    return FDocument->GetPageSize(Index);
}

QImage TPdfPageRenderer::RenderPage(int Index, double DotsPerInch) const
{
    if (!(DotsPerInch > 0) || Index < 0 || Index >= GetPageCount())
        return {};
    const QSizeF Points = FDocument->GetPageSize(Index);
    // Points are 1/72 inch: a 595.28-point width at 144 dots per inch gives 1190.56, rounded to
    // 1191 dots.
    const double Width = std::round(Points.width() * DotsPerInch / 72.0);
    const double Height = std::round(Points.height() * DotsPerInch / 72.0);
    // The negated form also refuses NaN. The area is checked in double so the product cannot
    // overflow; 16384 x 16384 passes each side but fails the area.
    if (!(Width >= 1 && Height >= 1 && Width <= MaxPictureDots && Height <= MaxPictureDots)
        || Width * Height > double(MaxPictureArea))
        return {};
    const QImage Picture = FDocument->RenderPage(Index, DotsPerInch);
    if (Picture.isNull())
        return {};
    return Picture.convertToFormat(QImage::Format_RGB888);
}

QRect TPdfPageRenderer::InkBounds(const QImage& Picture)
{
    if (Picture.isNull())
        return {};
    const QImage Rgb = Picture.format() == QImage::Format_RGB32 ? Picture : Picture.convertToFormat(QImage::Format_RGB32);
    int Left = Rgb.width(), Top = Rgb.height(), Right = -1, Bottom = -1;
    for (int Y = 0; Y < Rgb.height(); ++Y)
    {
        const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
        for (int X = 0; X < Rgb.width(); ++X)
        {
            // Only the colour bits are compared, so alpha is ignored and any dot short of pure
            // white counts as ink.
            if ((Line[X] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            Left = std::min(Left, X);
            Right = std::max(Right, X);
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y);
        }
    }
    // Right stays -1 only when no dot was ink.
    if (Right < 0)
        return {};
    return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}
