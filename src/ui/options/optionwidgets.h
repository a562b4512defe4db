// Small builders shared by the option frames: each control is made with the
// component name the language file translates it by (objectName) and the
// frame's built-in caption, and the font and number lists are filled the same
// way in every frame.
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace OptionWidgets {

QLabel* Label(QWidget* AParent, const QString& AName, const QString& ACaption);
QCheckBox* Check(QWidget* AParent, const QString& AName, const QString& ACaption);
QRadioButton* Radio(QWidget* AParent, const QString& AName, const QString& ACaption);
QPushButton* Button(QWidget* AParent, const QString& AName, const QString& ACaption, const QString& AHint = {});
QGroupBox* Group(QWidget* AParent, const QString& AName, const QString& ACaption);
// A tool button that stays down when clicked (bold, italic, ...).
QToolButton* CheckButton(QWidget* AParent, const QString& AName, const QString& ACaption, const QString& AHint = {});
// A drop-down list of fixed items; the first one selected.
QComboBox* List(QWidget* AParent, const QString& AName, const QStringList& AItems);

// Keeps the frame's number boxes at their own size (57 x 21) in its grids.
void FixSpinEdits(QWidget* AFrame);

// Every installed screen font.
void FillFontNames(QComboBox* AList);
// The numbers AFrom..ATo as texts; empty when ATo < AFrom.
QStringList Numbers(int AFrom, int ATo);
// "5" up to the configured largest font size.
QStringList FontSizes();
// Sets the text only when it differs, so that the caret stays where it is.
void SetEditText(QLineEdit* AEdit, const QString& AText);
// Selects the item whose text is AText; no selection when there is none.
void SelectText(QComboBox* AList, const QString& AText);

} // namespace OptionWidgets
