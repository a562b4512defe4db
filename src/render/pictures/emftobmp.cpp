/*
 * Turns an enhanced metafile into a bitmap step by step. The file is read whole under a size
 * bound, its header is checked and its frame taken in millimetres. It is then embedded as base64
 * in a flat text document whose page has that size, and the office converter turns that document
 * into a PDF inside a temporary folder. The first page of the PDF is drawn at 96 dots per inch.
 * Each failing step returns an empty bitmap, and the temporary folder with all it holds is removed
 * when the conversion returns.
 */
#include "render/pictures/emftobmp.h"

#include "common/log/loghandler.h"
#include "render/office/officeconverter.h"
#include "render/office/pdfpagerenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

constexpr qint64 KMaxMetafileBytes = 64LL * 1024 * 1024;
constexpr int KHeaderBytes = 88;
constexpr quint32 KHeaderRecord = 1;
constexpr quint32 KSignature = 0x464D4520; // " EMF"

// No bounds check is made here: callers first make sure Data holds at least KHeaderBytes, and the
// highest offset read is 40.
qint32 Int32At(const QByteArray& Data, int Offset)
{
    return qFromLittleEndian<qint32>(Data.constData() + Offset);
}

QString Millimetres(double Value)
{
    return QString::number(Value, 'f', 3) + QStringLiteral("mm");
}

// A text document of one page of the frame's size, without margins, holding
// the metafile as a picture at the page's top-left corner.
QByteArray WrapInTextDocument(const QByteArray& Metafile, const QSizeF& Frame)
{
    const QString Width = Millimetres(Frame.width());
    const QString Height = Millimetres(Frame.height());
    QByteArray Xml;
    Xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
           " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:automatic-styles>"
           "<style:page-layout style:name=\"pm1\"><style:page-layout-properties";
    // The sizes have three decimals, as in "210.000mm". They are plain ASCII, so Latin-1 holds
    // them unchanged.
    Xml += " fo:page-width=\"" + Width.toLatin1() + "\" fo:page-height=\"" + Height.toLatin1() + "\"";
    Xml += " fo:margin-top=\"0mm\" fo:margin-bottom=\"0mm\" fo:margin-left=\"0mm\" fo:margin-right=\"0mm\"/>"
           "</style:page-layout>"
           "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties style:wrap=\"none\""
           " style:vertical-pos=\"top\" style:vertical-rel=\"page\" style:horizontal-pos=\"left\""
           " style:horizontal-rel=\"page\" fo:border=\"none\" fo:padding=\"0mm\"/></style:style>"
           "</office:automatic-styles>"
           "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
           "</office:master-styles>"
           "<office:body><office:text><text:p><draw:frame draw:style-name=\"fr1\" text:anchor-type=\"page\""
           " text:anchor-page-number=\"1\" svg:x=\"0mm\" svg:y=\"0mm\"";
    Xml += " svg:width=\"" + Width.toLatin1() + "\" svg:height=\"" + Height.toLatin1() + "\">";
    // The whole metafile is embedded as base64, so the document needs no second file beside it.
    Xml += "<draw:image><office:binary-data>" + Metafile.toBase64() + "</office:binary-data></draw:image>";
    Xml += "</draw:frame></text:p></office:text></office:body></office:document>\n";
    return Xml;
}

} // namespace

bool EmfToBmpAvailable()
{
    // The converter layer (LibreOffice through TOfficeConverter, PDF pages
    // through TPdfPageRenderer) is part of the program; a PDF drawing module
    // that does not load fails the conversion like any other conversion fault.
    return true;
}

QSizeF EmfFrameSize(const QByteArray& Data)
{
    // The header record must come first, with the signature at byte 40 of that record.
    if (Data.size() < KHeaderBytes || quint32(Int32At(Data, 0)) != KHeaderRecord
        || quint32(Int32At(Data, 40)) != KSignature)
        return {};
    const qint32 RecordSize = Int32At(Data, 4);
    // The record's own size must cover the fixed header and fit within the data.
    if (RecordSize < KHeaderBytes || RecordSize > Data.size())
        return {};
    // The frame rectangle, inclusive, in hundredths of a millimetre.
    const qint64 Left = Int32At(Data, 24), Top = Int32At(Data, 28);
    const qint64 Right = Int32At(Data, 32), Bottom = Int32At(Data, 36);
    // The values are 64-bit, so extreme coordinates cannot overflow. For Left 0 and Right 21000
    // the width is 21000 hundredths, or 210 mm.
    const qint64 Width = Right - Left, Height = Bottom - Top;
    constexpr qint64 KLimit = 10LL * 1000 * 100; // 10 m
    if (Width <= 0 || Height <= 0 || Width > KLimit || Height > KLimit)
        return {};
    return QSizeF(Width / 100.0, Height / 100.0);
}

TLedBitmap EmfToBmpConvert(const QString& EmfFileName, int TimeLimitMs)
{
    QFile File(EmfFileName);
    // The size is checked before the file is opened, so a file above 64 MB is never read into
    // memory.
    if (!QFileInfo(EmfFileName).isFile() || File.size() > KMaxMetafileBytes || !File.open(QIODevice::ReadOnly))
    {
        TLogHandler::Log(QStringLiteral("Metafile %1 does not exist or cannot be read").arg(EmfFileName));
        return {};
    }
    const QByteArray Metafile = File.readAll();
    const QSizeF Frame = EmfFrameSize(Metafile);
    if (Frame.isEmpty())
    {
        TLogHandler::Log(QStringLiteral("%1 is not an enhanced metafile").arg(EmfFileName));
        return {};
    }
    // Work lives until the function returns, so the converter's PDF is still there when it is
    // drawn. QTemporaryDir removes the folder when it is destroyed.
    const QTemporaryDir Work(QDir::tempPath() + QStringLiteral("/ledsign-emf-XXXXXX"));
    const QDir Folder(Work.path());
    if (!Work.isValid() || !Folder.mkpath(QStringLiteral("out")))
        return {};
    const QString Input = Folder.filePath(QStringLiteral("picture.fodt"));
    QFile Wrapper(Input);
    const QByteArray Xml = WrapInTextDocument(Metafile, Frame);
    // A short write or a failed flush would hand the converter a cut-off document, so each is
    // checked. Closing the file before the conversion leaves it whole on disk.
    if (!Wrapper.open(QIODevice::WriteOnly) || Wrapper.write(Xml) != Xml.size() || !Wrapper.flush())
        return {};
    Wrapper.close();

    TOfficeConverter::TRequest Request;
    Request.InputFile = Input;
    Request.Format = QStringLiteral("pdf:writer_pdf_Export");
    Request.OutputFolder = Folder.filePath(QStringLiteral("out"));
    // A profile folder inside the temporary folder gives each conversion a profile of its own.
    Request.ProfileFolder = Folder.filePath(QStringLiteral("profile"));
    TOfficeConverter Converter;
    if (Converter.RunAndWait(Request, TimeLimitMs) != TOfficeConverter::crOk)
    {
        TLogHandler::Log(QStringLiteral("Metafile %1 not converted: %2").arg(EmfFileName, Converter.GetDiagnostics()));
        return {};
    }
    TPdfPageRenderer Renderer;
    // Only the first page is drawn, at 96 dots per inch, so a 210 mm frame gives about 794 dots
    // across.
    const QImage Picture = Renderer.Load(Converter.GetOutputFile()) ? Renderer.RenderPage(0, 96.0) : QImage();
    if (Picture.isNull())
        TLogHandler::Log(QStringLiteral("Metafile %1 gave no picture").arg(EmfFileName));
    return Picture.isNull() ? TLedBitmap() : TLedBitmap(Picture);
}
