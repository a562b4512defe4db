// A PDF file opened by the PDF drawing module (see TPdfPageRenderer). The
// module is a shared library loaded on first use, so that the program does not
// load the PDF library and everything it pulls in at start.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

class IPdfDocument
{
public:
    virtual ~IPdfDocument() = default;
    // Pages of the file.
    virtual int GetPageCount() const = 0;
    // Size of page Index (0-based, existing) in points; empty when it cannot be read.
    virtual QSizeF GetPageSize(int Index) const = 0;
    // Page Index (0-based, existing) drawn at DotsPerInch on white paper,
    // without anti-aliasing; a null picture when it cannot be drawn.
    virtual QImage RenderPage(int Index, double DotsPerInch) const = 0;
};

// The module's one entry point: opens FileName, or returns null when it is
// not a PDF, damaged or locked with a password. The caller deletes the result.
using TOpenPdfDocument = IPdfDocument* (*)(const QString& FileName);
inline constexpr const char* OpenPdfDocumentSymbol = "LedSignOpenPdfDocument";
