// Draws the pages of a PDF file (a converted Office document) into pictures:
// white paper, text and lines without anti-aliasing, so that every dot is
// either ink or paper, as LED pages need. The PDF library is used through a
// module of ours (a shared library beside the executable) loaded when the
// first file is opened, so that a start that draws no PDF does not load it.
#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <memory>

class IPdfDocument;

class TPdfPageRenderer
{
public:
    // Largest width or height of a drawn picture in dots; larger requests fail.
    static constexpr int MaxPictureDots = 16384;
    // Largest number of dots (width x height) of one drawn picture.
    static constexpr qint64 MaxPictureArea = 16LL * 1024 * 1024;
    // Largest number of pages read from one file; later pages are ignored.
    static constexpr int MaxPageCount = 10000;

    TPdfPageRenderer();
    ~TPdfPageRenderer();
    TPdfPageRenderer(const TPdfPageRenderer&) = delete;
    TPdfPageRenderer& operator=(const TPdfPageRenderer&) = delete;

    // Opens FileName; false (and no pages) when it is missing, not a PDF,
    // damaged or locked with a password, or when the PDF drawing module cannot
    // be loaded (logged once).
    bool Load(const QString& FileName);
    // Pages of the loaded file (at most MaxPageCount); 0 when none is loaded.
    int GetPageCount() const;
    // Size of page Index (0-based) in points; empty for a page that does not exist.
    QSizeF GetPageSize(int Index) const;
    // Page Index drawn at DotsPerInch as a 24-bit picture on white paper; the
    // picture is the page's size in points times DotsPerInch / 72, rounded.
    // A null picture when the page does not exist, DotsPerInch is not
    // positive or the picture would exceed MaxPictureDots or MaxPictureArea.
    QImage RenderPage(int Index, double DotsPerInch) const;

    // The smallest rectangle holding every dot of Picture that is not white
    // paper; empty when the picture is blank.
    static QRect InkBounds(const QImage& Picture);

    // File name of the PDF drawing module.
    static QString ModuleFileName();
    // Folder the module is loaded from: the executable's folder unless
    // SetModuleFolder chose another. Only the first Load reads it.
    static QString ModuleFolder();
    static void SetModuleFolder(const QString& Folder);

private:
    std::unique_ptr<IPdfDocument> FDocument;
};
