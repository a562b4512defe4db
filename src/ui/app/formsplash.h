// The splash window shown while the program starts: the picture
// "config/splash.png" of the program folder, or, when that file is missing or
// unreadable, a picture the program draws itself with its name and version.
// A missing file is written from the drawn picture so that it can be replaced;
// the file notes the language that picture names the program in, and a start
// in another language draws it again. The decoded pixels of the file are kept
// beside it ("splash.png.pixels") and read instead of the PNG while the file
// stays as it was. Either name is read only as a regular file
// (TRegularFileReader): a named pipe, a device or a folder there is never
// opened, and the file is made again in its place.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSplashScreen>
#include <QString>
#include <future>
#include <optional>

class TFormSplash : public QSplashScreen
{
    Q_OBJECT

public:
    // Size of the picture in pixels.
    static constexpr int PictureWidth = 560;
    static constexpr int PictureHeight = 280;

    // What the picture file held when it was read.
    struct TPictureFile
    {
        bool Exists = false; // a regular file has the name
        QImage Picture; // null when the file did not load as a PNG picture
        // The language code (TLanguageHandler::GetLanguageCode) of a picture
        // the program drew; none for a picture of the user's.
        std::optional<QString> DrawnLanguage;

        // True when showing it depends on the language texts: a picture the
        // program draws now, or drew in some language before.
        bool NeedsTexts() const { return Picture.isNull() || DrawnLanguage.has_value(); }
    };

    // A borderless window showing LoadPicture(); not owned by any window.
    // With APictureFile (from ReadPictureAhead) the file is as that read
    // found it; the constructor waits for a read still under way.
    explicit TFormSplash(std::future<TPictureFile> APictureFile = {});
    // The same, with the file as a finished read (ReadPictureAhead's result) found it.
    explicit TFormSplash(TPictureFile APictureFile);

    // Reads PictureFileName(): its kept pixels at once, a PNG to decode on a
    // worker thread, so that start-up prepares the rest meanwhile.
    static std::future<TPictureFile> ReadPictureAhead();
    // Closes the splash once AMainWindow is on the screen (exposed), at most
    // a second later; the events meanwhile are served as they come.
    void FinishWhenShown(QWidget* AMainWindow);

    // Program folder + "config/splash.png".
    static QString PictureFileName();
    // The picture file when it loads; otherwise DrawPicture(Title). When the
    // file does not exist (or is no regular file), or holds a picture the
    // program drew in another language than the current one, the drawn
    // picture is saved there (a failed save is ignored); an existing file
    // that does not load is left as it is.
    static QPixmap LoadPicture(const QString& Title);
    // The program's own splash picture: Title and "Ver " + the program's
    // version, the version's right edge at x 476.
    static QPixmap DrawPicture(const QString& Title);

private:
    static TPictureFile ReadPictureFile(const QString& FileName);
    // Whether the file exists and its kept pixels, without decoding it.
    static TPictureFile ReadKeptPicture(const QString& FileName);
    // True when the file exists but has no kept pixels to show.
    static bool NeedsDecoding(const TPictureFile& AKept);
    // The existing file decoded as a PNG (its pixels kept for the next
    // start); a null picture when it does not decode.
    static TPictureFile DecodePicture(const QString& FileName);
    // The picture of AFile, or the drawn one (written to the file when there
    // was none), as LoadPicture describes.
    // A picture that loaded becomes the pixmap in place, without a copy.
    static QPixmap PictureOf(const QString& Title, TPictureFile AFile);
    static QString Title();
};
