// The colour file of a text region or of a picture region's item: loading it
// into the item's colour runs and saving the runs under the project folder.
//
// A colour file that is named but cannot be loaded (gone, no regular file,
// unreadable, damaged) leaves the text without its runs for the time being;
// its owner keeps the reason Load gives, tells it (at open, and as content a
// send or an export left out), and hands it to Save, which then keeps the
// name and leaves the file alone, so that the runs come back with the file.
#pragma once

#include "common/colour/listricheditledcolor.h"
#include "common/files/regularfilereader.h"

#include <QString>

class TRegionColorFile
{
public:
    // Why the runs of a colour file were not loaded, kept as its cause: the
    // words for the user are made when they are asked for (Text), in the
    // language of that moment, so that a project opened in one language
    // names the file in the other after a switch.
    class TUnread
    {
    public:
        // Nothing left unread.
        TUnread() = default;
        // AFileName (absolute) holds nothing to read, for ACause (a file
        // that is missing, no regular file, too large, cannot be read).
        static TUnread Unreadable(const QString& AFileName, TRegularFileReader::TCause ACause);
        // AFileName (absolute) is damaged.
        static TUnread Damaged(const QString& AFileName);

        bool IsEmpty() const { return FKind == TKind::None; }
        void Clear() { *this = TUnread(); }
        // For the user, naming the file and why; empty when nothing was
        // left unread.
        QString Text() const;

    private:
        enum class TKind { None, Unreadable, Damaged };
        TKind FKind = TKind::None;
        QString FFileName;
        TRegularFileReader::TCause FCause;
    };

    // Clears Colors and loads them from ColorFile (relative to the project
    // folder or absolute). Returns why the runs of the named file could not
    // be loaded: a file that is missing, no regular file, cannot be read or
    // is damaged. Empty when the file was loaded or none is named. Such a
    // file is also logged with Owner ("Text region", ...) and leaves no
    // runs; nothing is raised.
    static TUnread Load(const QString& ColorFile, TListRichEditLedColor& Colors, const QString& Owner);
    // Saves Colors and returns the file's full path; an empty ColorFile gets a
    // new name in the project folder that no file has yet. Without runs and
    // without a name nothing is written and the name stays empty; runs
    // without any left remove the file. A failed write is logged with Owner
    // and throws EColorFileError; the old file then stays as it was.
    // Unread is what Load returned for ColorFile (empty when it was read):
    // while it is set, nothing is written over or removed at ColorFile.
    // Without runs the name is returned as it is; new runs go to a new file
    // of their own, and Unread is cleared once they are written.
    static QString Save(const QString& ColorFile, const TListRichEditLedColor& Colors, const QString& Owner,
                        TUnread& Unread);
    // A new file name from the system tick count (milliseconds since start,
    // 32 bits, as the names older projects hold) followed by Suffix.
    static QString TickFileName(const QString& Suffix);
};
