// The font controls shared by the time, timing and temperature frames: the
// font name and size lists and the bold, italic and underline buttons. They
// show a TFont and write the user's choice into one; the frame hands the
// result to its region only when it differs.
#pragma once

#include "common/text/font.h"

#include <QWidget>

class QComboBox;
class QToolButton;

class TFontControls : public QWidget
{
    Q_OBJECT

public:
    // ASizes: the texts of the size list.
    TFontControls(const QStringList& ASizes, QWidget* AParent = nullptr);

    // Shows AFont; a name or size not in the lists selects nothing there.
    void ShowFont(const TFont& AFont);
    // AFont with the chosen name, size and styles (an empty list keeps the
    // font's value).
    TFont Apply(TFont AFont) const;

    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QToolButton* ToolButtonBold = nullptr;
    QToolButton* ToolButtonItalic = nullptr;
    QToolButton* ToolButtonUnderline = nullptr;

Q_SIGNALS:
    // The user changed a list or a button.
    void Edited();
};
