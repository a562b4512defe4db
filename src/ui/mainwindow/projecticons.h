// The images of the project's nodes, drawn by the program: a screen, a
// program, a dynamic background and one badge per region kind. The project
// tree's nodes and the insert commands show them.
#pragma once

#include <QIcon>

class TProjectIcons
{
public:
    // Image indexes: screen 0, program 1, dynamic background 2, regions 3..10.
    static constexpr int ImageScreen = 0;
    static constexpr int ImageProgram = 1;
    static constexpr int ImageDynamicBackground = 2;
    static constexpr int ImageCount = 11;

    // The image index of a region type code (text 4, picture 3, ...); 4 for
    // an unknown code.
    static int RegionImageIndex(int ARegionType);
    // The image at AImageIndex; an empty icon outside 0..ImageCount-1.
    static QIcon Icon(int AImageIndex);
};
