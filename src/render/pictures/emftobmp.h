// Enhanced metafiles (.emf) to bitmaps, through the document converter: the
// metafile is placed as a picture of its own frame size on a page of the same
// size without margins, the page is converted to PDF and drawn at 96 dots per
// inch, so that one dot of the bitmap is one pixel of the usual screen
// reference device. (Placing the metafile in a text document needs only the
// converter's text processor, not its drawing program.)
#pragma once

#include "common/graphics/ledbitmap.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

// True: the conversion layer is part of the program. Whether the converter
// itself is installed is TOfficeConverter::IsInstalled().
bool EmfToBmpAvailable();

// The frame of the metafile Data (the header's frame rectangle) in
// millimetres; an empty size when Data is not an enhanced metafile, its frame
// is empty or larger than 10 m on a side.
QSizeF EmfFrameSize(const QByteArray& Data);

// The picture of the metafile EmfFileName as a new 24-bit bitmap; an empty
// bitmap (IsNull) when the file is missing, above 64 MB or not a metafile,
// the converter is not installed, does not finish within TimeLimitMs or gives
// no picture (each written to the log). Blocks the calling thread while the
// converter runs (seconds): not for the user-interface thread.
TLedBitmap EmfToBmpConvert(const QString& EmfFileName, int TimeLimitMs = 60000);
