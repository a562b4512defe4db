// Turns a picture region into card pages: its items (rich text, pictures,
// GIF animations, library pictures, Word and Excel documents, tables) in
// list order, each giving zero or more pages with their page records and
// companions. An item whose file or library picture is missing gives no
// page; the card plays the others.
#pragma once

#include "card/matrix/matrixbase.h"

class TeleTextMatrix : public MatrixBase
{
public:
    // AData: a TPictureRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
};
