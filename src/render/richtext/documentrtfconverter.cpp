#include "render/richtext/documentrtfconverter.h"

#include "common/text/languagehandler.h"
#include "common/log/loghandler.h"
#include "common/files/safefilewriter.h"
#include "render/office/officeconverter.h"
#include "render/richtext/signolerichedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

const QColor KRed(255, 0, 0);

bool IsBlack(const QColor& AColor)
{
    return (AColor.rgb() & 0xFFFFFF) == 0;
}

// The converter's import filter for a document of the lower-case extension
// ASuffix; empty (the converter chooses) for an extension of no known kind.
// Named, it makes the converter read the file as a document of that kind
// only: a file that is none (random bytes named .docx, say) is refused with
// the converter's reason instead of being taken for plain text. WPS text
// documents are in the binary Word format.
QString ImportFilterFor(const QString& ASuffix)
{
    static const struct
    {
        const char* Suffix;
        const char* Filter;
    } Filters[] = {
        {"doc", "MS Word 97"},
        {"wps", "MS Word 97"},
        {"docx", "MS Word 2007 XML"},
        {"rtf", "Rich Text Format"},
    };
    for (const auto& Entry : Filters)
        if (ASuffix == QLatin1String(Entry.Suffix))
            return QString::fromLatin1(Entry.Filter);
    return QString();
}

} // namespace

TDocumentRtfConverter::TDocumentRtfConverter(QObject* AParent) : QObject(AParent) {}

TDocumentRtfConverter::~TDocumentRtfConverter() = default;

bool TDocumentRtfConverter::IsRunning() const
{
    return FConverter && FConverter->IsRunning();
}

QString TDocumentRtfConverter::RecolourRtf(const QString& ARtf, int AColorMode)
{
    TSignOleRichEdit Edit;
    Edit.SetRTF(ARtf);
    QTextDocument* Document = Edit.Document();
    // The runs to recolour are collected first: a format change splits and
    // merges fragments, which would leave a block's fragment iterator
    // pointing into freed fragments.
    struct TRange
    {
        int Position;
        int Length;
    };
    std::vector<TRange> Ranges;
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextFragment Fragment = It.fragment();
            if (!Fragment.isValid())
                continue;
            const QTextCharFormat Format = Fragment.charFormat();
            // No foreground is the automatic colour, which the document shows black.
            const bool Automatic = !Format.hasProperty(QTextFormat::ForegroundBrush) ||
                                   Format.foreground().style() == Qt::NoBrush;
            if (Automatic || IsBlack(Format.foreground().color()))
                Ranges.push_back({Fragment.position(), Fragment.length()});
        }
    }
    QTextCharFormat Red;
    Red.setForeground(KRed);
    for (const TRange& Range : Ranges) {
        QTextCursor Cursor(Document);
        Cursor.setPosition(Range.Position);
        Cursor.setPosition(Range.Position + Range.Length, QTextCursor::KeepAnchor);
        Cursor.mergeCharFormat(Red);
    }
    if (AColorMode != 2) {
        // Black table borders would not show on the black screen.
        for (QTextFrame* Frame : Document->rootFrame()->childFrames()) {
            auto* Table = qobject_cast<QTextTable*>(Frame);
            if (!Table)
                continue;
            QTextTableFormat Format = Table->format();
            if (IsBlack(Format.borderBrush().color())) {
                Format.setBorderBrush(KRed);
                Table->setFormat(Format);
            }
        }
    }
    return Edit.RTF();
}

void TDocumentRtfConverter::Fail(const QString& AError)
{
    FErrorText = AError;
    TLogHandler::Log(AError);
    FWorkDir.reset();
    Q_EMIT Finished(QString());
}

void TDocumentRtfConverter::Start(const QString& ADocument, const QString& AOutputFile, int AColorMode)
{
    if (IsRunning())
        return;
    FOutputFile = AOutputFile;
    FColorMode = AColorMode;
    FErrorText.clear();
    if (!QFileInfo(ADocument).isFile()) {
        // Queued like every other end, so that the caller never meets it inside Start.
        QMetaObject::invokeMethod(
            this, [this, ADocument] { Fail(QStringLiteral("The document %1 does not exist").arg(ADocument)); },
            Qt::QueuedConnection);
        return;
    }
    FWorkDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ledsign-rtf-XXXXXX"));
    const QDir Work(FWorkDir->path());
    // The converter reads a copy with a plain name: no name of the user's can
    // be taken for an option. The copy reads only a regular file, opened
    // without waiting: a named pipe put under the name since the look above
    // never holds the caller.
    const QString Suffix = QFileInfo(ADocument).suffix().toLower();
    const bool PlainSuffix = !Suffix.isEmpty() && Suffix.size() <= 5 &&
                             std::all_of(Suffix.begin(), Suffix.end(), [](QChar C) { return C.isLetterOrNumber(); });
    const QString Input = Work.filePath(QStringLiteral("in/source") + (PlainSuffix ? u'.' + Suffix : QString()));
    const auto Copied = [&ADocument, &Input] {
        try {
            TSafeFileWriter::CopyFile(ADocument, Input);
            return true;
        } catch (const EFileWriteError&) {
            return false;
        }
    };
    if (!FWorkDir->isValid() || !Work.mkpath(QStringLiteral("in")) || !Work.mkpath(QStringLiteral("out")) ||
        !Copied()) {
        QMetaObject::invokeMethod(
            this, [this, ADocument] { Fail(QStringLiteral("The document %1 cannot be read").arg(ADocument)); },
            Qt::QueuedConnection);
        return;
    }
    TOfficeConverter::TRequest Request;
    Request.InputFile = Input;
    Request.InputFilter = ImportFilterFor(Suffix);
    Request.Format = QStringLiteral("rtf:Rich Text Format");
    Request.OutputFolder = Work.filePath(QStringLiteral("out"));
    Request.ProfileFolder = Work.filePath(QStringLiteral("profile"));
    FConverter = std::make_unique<TOfficeConverter>();
    connect(FConverter.get(), &TOfficeConverter::Finished, this, &TDocumentRtfConverter::ConverterFinished);
    FConverter->Start(Request, DefaultTimeLimitMs);
}

void TDocumentRtfConverter::ConverterFinished()
{
    const TOfficeConverter::TResult Result = FConverter->GetResult();
    const QString Produced = FConverter->GetOutputFile();
    if (Result == TOfficeConverter::crConverterMissing) {
        Fail(TOfficeConverter::GetMissingText());
        return;
    }
    if (Result != TOfficeConverter::crOk) {
        Fail(FConverter->GetDiagnostics());
        return;
    }
    try {
        QFile File(Produced);
        if (!File.open(QIODevice::ReadOnly))
            throw ELedException(QStringLiteral("The converted document %1 cannot be read").arg(Produced));
        const QString Rtf = RecolourRtf(QString::fromLatin1(File.readAll()), FColorMode);
        TSafeFileWriter::WriteFile(FOutputFile, Rtf.toLatin1());
    } catch (const ELedException& E) {
        Fail(E.Message());
        return;
    }
    FWorkDir.reset();
    Q_EMIT Finished(FOutputFile);
}
