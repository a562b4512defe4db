/*
 * Wraps a Poppler document behind IPdfDocument for the PDF drawing module. Open loads the file and
 * sets it up for drawing, each page method asks Poppler for its page anew, and the exported
 * function hands a new document to whoever loads the module.
 */
#include "render/pdfmodule/popplerpdfdocument.h"

#include <poppler-qt6.h>

TPopplerPdfDocument::TPopplerPdfDocument(std::unique_ptr<Poppler::Document> Document)
    : FDocument(std::move(Document))
{
}

TPopplerPdfDocument::~TPopplerPdfDocument() = default;

std::unique_ptr<TPopplerPdfDocument> TPopplerPdfDocument::Open(const QString& FileName)
{
    std::unique_ptr<Poppler::Document> Document = Poppler::Document::load(FileName);
    if (!Document || Document->isLocked())
        return nullptr;
    // With Splash and antialiasing and hinting off, each dot is drawn fully in ink or fully in
    // paper, with no blended edge tones.
    Document->setRenderBackend(Poppler::Document::SplashBackend);
    Document->setRenderHint(Poppler::Document::Antialiasing, false);
    Document->setRenderHint(Poppler::Document::TextAntialiasing, false);
    Document->setRenderHint(Poppler::Document::TextHinting, false);
    // Hairlines (table grids, underlines) stay at least one dot wide.
    Document->setRenderHint(Poppler::Document::ThinLineSolid, true);
    Document->setPaperColor(Qt::white);
    return std::make_unique<TPopplerPdfDocument>(std::move(Document));
}

int TPopplerPdfDocument::GetPageCount() const
{
    return FDocument->numPages();
}

QSizeF TPopplerPdfDocument::GetPageSize(int Index) const
{
    const std::unique_ptr<Poppler::Page> Page = FDocument->page(Index);
    return Page ? Page->pageSizeF() : QSizeF();
}

QImage TPopplerPdfDocument::RenderPage(int Index, double DotsPerInch) const
{
    const std::unique_ptr<Poppler::Page> Page = FDocument->page(Index);
    // A null page, as for an index outside the document, gives a null image.
    return Page ? Page->renderToImage(DotsPerInch, DotsPerInch) : QImage();
}

// The unmangled, visible name lets the loader find this function by name. The caller owns the
// returned document, which is null when Open fails.
extern "C" __attribute__((visibility("default"))) IPdfDocument* LedSignOpenPdfDocument(const QString& FileName)
{
    return TPopplerPdfDocument::Open(FileName).release();
}
