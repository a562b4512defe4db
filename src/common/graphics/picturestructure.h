// What the structure of a picture file tells without decoding it: whether
// its data reaches the end of the picture, or ends before (a copy or a
// download that stopped), and how many scans a JPEG makes its decoder read.
// Qt's decoders make a picture of a JPEG or a BMP cut short all the same,
// the missing part filled in, with no more than a warning.
//
// Cheap first: the file's last bytes often show its end at once (a JPEG's
// end marker, a PNG's end chunk), and a BMP's header tells how long its dots
// are. Only otherwise is the file walked, once, and then by its markers and
// chunks: a PNG's chunks are stepped over by their lengths; a JPEG's image
// data has no lengths, so its bytes are searched for the next marker (in
// that data a byte 0xFF is always followed by 0x00 or a restart marker).
// Bytes after the end of a picture (cameras and editors append trailers or a
// second picture) leave it whole.
#pragma once

#include <QByteArray>

class QIODevice;

class TPictureStructure
{
public:
    struct TResult
    {
        // False when the data ends before the picture does.
        bool Whole = true;
        // The scans of a JPEG that its decoder reads; 0 for other formats. A
        // sequential JPEG whose first scan holds every component is read in
        // that one scan (the decoder refuses any other), so its scans are not
        // counted: 1.
        int Scans = 0;
    };

    // The structure of the picture on ADevice (open for reading, able to go
    // back), of AFormat as Qt names it from the content ("jpeg", "png",
    // "bmp"; any other is whole, without scans). Walks from the device's
    // start and puts it back where it was. A device that cannot go back is
    // left to its reader: whole, without scans.
    static TResult Of(QIODevice& ADevice, const QByteArray& AFormat);

private:
    static TResult OfJpeg(QIODevice& ADevice);
    static TResult OfPng(QIODevice& ADevice);
    static TResult OfBitmap(QIODevice& ADevice);
};
