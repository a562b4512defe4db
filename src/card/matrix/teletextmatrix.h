// Turns a picture region into card pages: its items (rich text, pictures,
// GIF animations, library pictures, Word and Excel documents, tables) in
// list order, each giving zero or more pages with their page records and
// companions. An item whose file or library picture is missing gives no
// page (a picture that does not decode a black one); the card plays the
// others, and the info's LeftOut names each such item with why, and the
// colour file of each document that went without its colour runs because
// the file could not be loaded.
#pragma once

#include "card/matrix/matrixbase.h"

class TeleTextMatrix : public MatrixBase
{
public:
    // AData: a TPictureRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
};
