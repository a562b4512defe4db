// The built-in picture library: ten categories of pictures for picture
// regions, drawn by the program itself on request. Categories 0 to 7 hold
// still pictures handed out as BMP files, 8 and 9 animations handed out as
// GIF files. A picture is named "<category name>_<index>" and numbered
// index + 1 (see ResourceHelper, which reads the library).
//
//   0 "library_0_0" arrows (35)          5 "library_0_5" word banners (74)
//   1 "library_0_1" frames (23)          6 "library_0_6" background tiles (167)
//   2 "library_0_2" shapes (33)          7 "library_0_7" divider lines (160)
//   3 "library_0_3" symbols (77)         8 "library_1_0" animated shapes (77)
//   4 "library_0_4" numbers (20)         9 "library_1_1" animated effects (105)
//
// Stateless; safe from any thread that may paint on a QImage.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class TPictureLibrary
{
public:
    static constexpr int CategoryCount = 10;

    // "library_0_0" .. "library_0_7", "library_1_0", "library_1_1"; empty for any other value.
    static QString CategoryName(int ACategory);
    // Number of pictures of a category; 0 for any other value.
    static int PictureCount(int ACategory);
    // True for the animated categories 8 and 9.
    static bool IsAnimated(int ACategory);

    // Picture AIndex of a category drawn as 32-bit RGB; an animation gives its
    // first frame. Null when the category has no such picture.
    static QImage DrawPicture(int ACategory, int AIndex);
    // The frames of an animation (categories 8 and 9) with their delays in
    // milliseconds; empty for anything else.
    static QList<QImage> DrawAnimation(int ACategory, int AIndex, QList<int>* ADelays = nullptr);
    // The file of picture AIndex: a BMP file (24-bit) for categories 0..7, an
    // animated GIF file for 8 and 9; empty when there is no such picture.
    static QByteArray PictureFile(int ACategory, int AIndex);

    // Looks a picture up by its name and number and writes its file into
    // AData (replacing what it held). 1 when found; 0 (AData untouched) when
    // the name is unknown or the number does not belong to it.
    static int LoadRes(const QString& AName, int ANumber, QByteArray& AData);
};
