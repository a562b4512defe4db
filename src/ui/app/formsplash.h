// The splash window shown while the program starts: the picture
// "config/splash.png" of the program folder, or, when that file is missing or
// unreadable, a picture the program draws itself with its name and version.
// A missing file is written from the drawn picture so that it can be replaced.
#pragma once

#include <QPixmap>
#include <QSplashScreen>

class TFormSplash : public QSplashScreen
{
    Q_OBJECT

public:
    // Size of the picture in pixels.
    static constexpr int PictureWidth = 560;
    static constexpr int PictureHeight = 280;

    // A borderless window showing LoadPicture(); not owned by any window.
    TFormSplash();

    // Program folder + "config/splash.png".
    static QString PictureFileName();
    // The picture file when it loads; otherwise DrawPicture(Title). When the
    // file does not exist the drawn picture is saved there (a failed save is
    // ignored); an existing file that does not load is left as it is.
    static QPixmap LoadPicture(const QString& Title);
    // The program's own splash picture: Title and "Ver " + the program's
    // version, the version's right edge at x 476.
    static QPixmap DrawPicture(const QString& Title);
};
