/*
 * Loads a PDF with Poppler and draws its pages as 24-bit pictures, refusing any page whose picture
 * would pass MaxPictureDots on a side or MaxPictureArea in all. InkBounds then finds the part of
 * such a picture that is not white. Load must succeed before the page methods return anything, and
 * the clamp in GetPageCount limits the indexes they accept.
 */
#include "render/pdfpagerenderer.h"

#include <QFileInfo>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

TPdfPageRenderer::TPdfPageRenderer() = default;

TPdfPageRenderer::~TPdfPageRenderer() = default;

bool TPdfPageRenderer::Load(const QString& FileName)
{
    // The old document is dropped first, so a failed load leaves none, and every page method then
    // returns empty.
    FDocument.reset();
    if (!QFileInfo(FileName).isFile())
        return false;
    std::unique_ptr<Poppler::Document> Document = Poppler::Document::load(FileName);
    if (!Document || Document->isLocked())
        return false;
    Document->setRenderBackend(Poppler::Document::SplashBackend);
    Document->setRenderHint(Poppler::Document::Antialiasing, false);
    Document->setRenderHint(Poppler::Document::TextAntialiasing, false);
    Document->setRenderHint(Poppler::Document::TextHinting, false);
    // Hairlines (table grids, underlines) stay at least one dot wide.
    Document->setRenderHint(Poppler::Document::ThinLineSolid, true);
    Document->setPaperColor(Qt::white);
    FDocument = std::move(Document);
    return true;
}

int TPdfPageRenderer::GetPageCount() const
{
    return FDocument ? std::clamp(FDocument->numPages(), 0, MaxPageCount) : 0;
}

QSizeF TPdfPageRenderer::GetPageSize(int Index) const
{
    if (Index < 0 || Index >= GetPageCount())
        return {};
    const std::unique_ptr<Poppler::Page> Page = FDocument->page(Index);
    return Page ? Page->pageSizeF() : QSizeF();
}

QImage TPdfPageRenderer::RenderPage(int Index, double DotsPerInch) const
{
    if (!(DotsPerInch > 0) || Index < 0 || Index >= GetPageCount())
        return {};
    const std::unique_ptr<Poppler::Page> Page = FDocument->page(Index);
    if (!Page)
        return {};
    const QSizeF Points = Page->pageSizeF();
    // Page sizes are in points, 72 to the inch. An A4 page of 595.28 x 841.89 points at 96 dots
    // per inch gives 794 x 1123 dots, and this is checked before Poppler allocates the picture.
    const double Width = std::round(Points.width() * DotsPerInch / 72.0);
    const double Height = std::round(Points.height() * DotsPerInch / 72.0);
    // The negated comparisons also refuse NaN sizes, and the area is multiplied as a double so
    // large sides cannot overflow an int.
    if (!(Width >= 1 && Height >= 1 && Width <= MaxPictureDots && Height <= MaxPictureDots)
        || Width * Height > double(MaxPictureArea))
        return {};
    const QImage Picture = Page->renderToImage(DotsPerInch, DotsPerInch);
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
            // The alpha byte is masked off, and only pure white counts as paper.
            if ((Line[X] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            Left = std::min(Left, X);
            Right = std::max(Right, X);
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y);
        }
    }
    if (Right < 0)
        return {};
    // The corners are inclusive, so ink only at (3,5) and (10,7) gives an 8 x 3 rectangle; an
    // all-white picture gives a null one.
    return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}
