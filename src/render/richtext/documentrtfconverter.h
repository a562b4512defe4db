// Turns a Word or WPS document into an RTF file for a rich-text item: the
// document converter (LibreOffice, see TOfficeConverter) writes RTF from a
// copy of the document in a work folder of its own; the RTF is then
// recoloured for the LED screen (RecolourRtf) and written to the output file.
// A document named .doc, .wps, .docx or .rtf is read as a document of that
// kind only: a file that is none fails with the converter's reason.
//
// Asynchronous: Start, then Finished on the owning thread (which needs an
// event loop). Failures never raise: Finished carries an empty name and
// ErrorText says why (also when no converter is installed).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTemporaryDir;
class TOfficeConverter;

class TDocumentRtfConverter : public QObject
{
    Q_OBJECT

public:
    // Time limit of one conversion, in milliseconds.
    static constexpr int DefaultTimeLimitMs = 120000;

    explicit TDocumentRtfConverter(QObject* AParent = nullptr);
    // Kills a conversion still running.
    ~TDocumentRtfConverter() override;

    // Converts ADocument into AOutputFile (replaced when it exists) for a
    // screen of colour mode AColorMode. Ignored while a conversion runs.
    void Start(const QString& ADocument, const QString& AOutputFile, int AColorMode);
    bool IsRunning() const;
    QString ErrorText() const { return FErrorText; }

    // The RTF for the LED screen: text in black or in the automatic colour
    // turns red, every other colour is kept; unless AColorMode is 2 (seven
    // colours) black table borders turn red too. Throws ERtfError for RTF the
    // reader refuses.
    static QString RecolourRtf(const QString& ARtf, int AColorMode);

Q_SIGNALS:
    // AOutputFile of Start once it is written; empty when the conversion failed.
    void Finished(const QString& AOutputFile);

private:
    void ConverterFinished();
    void Fail(const QString& AError);

    std::unique_ptr<TOfficeConverter> FConverter;
    std::unique_ptr<QTemporaryDir> FWorkDir;
    QString FOutputFile;
    int FColorMode = 0;
    QString FErrorText;
};
