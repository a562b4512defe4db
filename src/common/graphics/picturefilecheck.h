// Whether a picture file the user chose can be shown, checked before it is
// added anywhere (a picture region's items, the picture editor, the pictures
// of a dynamic background): a file that cannot be read would otherwise be
// added and drawn all black without a word.
#pragma once

#include "common/graphics/imagesizelimit.h"

#include <QImage>
#include <QString>

class QImageReader;
class QIODevice;

class TPictureFileCheck
{
public:
    enum class TProblem {
        None,         // it can be shown
        CannotOpen,   // no such file, no regular file, too large a file, or it cannot be opened
        NotAPicture,  // no picture format the program reads
        TooLarge,     // its header declares more dots than the size limit
        TooManyScans, // a JPEG with far more scans than encoders write
        NoFrames,     // a GIF without a single frame
        Damaged,      // a picture whose header or image data cannot be read
    };

    // What keeps AFileName from being shown: reads its header and decodes
    // its first frame (within the size limit), as the image maker does (no
    // turning by an orientation tag). With None, AFirstFrame (when given)
    // receives that frame.
    static TProblem Check(const QString& AFileName, QImage* AFirstFrame = nullptr);
    // What of that its header alone tells, and the file's structure
    // (TPictureStructure: its last bytes, else its markers or chunks, walked
    // once), nothing decoded: a file that cannot be opened, no picture, too
    // large, too many scans, or damaged where the header that gives the size
    // is, or where the data ends before the picture does (a JPEG, PNG or BMP
    // cut short). None for a picture whose image data may still turn out
    // damaged or without frames.
    static TProblem CheckHeader(const QString& AFileName);
    // The same for the picture on ADevice (open for reading, at its start).
    static TProblem CheckHeader(QIODevice& ADevice);

    // For the user, in the language of the language handler: that AFileName
    // is not used, with its name and the reason. Empty when it can be shown;
    // then AFirstFrame (when given) receives its first frame.
    static QString Refusal(const QString& AFileName, QImage* AFirstFrame = nullptr);
    // The same from the header alone (CheckHeader), for a picture that was
    // added already: a name that holds no regular file that can be opened,
    // or one larger than TImageSizeLimit::MaxFileBytes, is told with the
    // reader's reason (TRegularFileReader::CannotReadText). With
    // ADecodeFailed (a decode of it failed) a header that looks whole tells
    // that the image data is damaged. Empty when nothing there refuses it.
    static QString HeaderRefusal(const QString& AFileName, bool ADecodeFailed = false);

private:
    // The header's part of Check on AReader (set on the file's content);
    // AFound (when given) receives what the size limit found.
    static TProblem HeaderProblem(QImageReader& AReader, TImageSizeLimit::TInspection* AFound);
    // CheckHeader's answer; with CannotOpen, AUnreadable (when given)
    // receives the reader's reason when the name holds no regular file of a
    // picture file's size that opens.
    static TProblem FileHeaderProblem(const QString& AFileName, QString* AUnreadable,
                                      TImageSizeLimit::TInspection* AFound);
    // Check's answer, AFound as in HeaderProblem.
    static TProblem FileProblem(const QString& AFileName, QImage* AFirstFrame, TImageSizeLimit::TInspection* AFound);
    // The text of Refusal for AProblem, with what the size limit found
    // (AFound) for a picture too large or of too many scans; empty for None.
    static QString ProblemText(const QString& AFileName, TProblem AProblem,
                               const TImageSizeLimit::TInspection& AFound);
};
