// The PDF drawing module's document: a PDF file read and drawn by Poppler.
#pragma once

#include "render/office/ipdfdocument.h"

#include <memory>

namespace Poppler {
class Document;
}

class TPopplerPdfDocument : public IPdfDocument
{
public:
    explicit TPopplerPdfDocument(std::unique_ptr<Poppler::Document> Document);
    ~TPopplerPdfDocument() override;

    // Opens FileName set up for LED pages; null when it is not a readable,
    // unlocked PDF.
    static std::unique_ptr<TPopplerPdfDocument> Open(const QString& FileName);

    int GetPageCount() const override;
    QSizeF GetPageSize(int Index) const override;
    QImage RenderPage(int Index, double DotsPerInch) const override;

private:
    std::unique_ptr<Poppler::Document> FDocument;
};
