/*
 * Creates the option frames' standard Qt controls. Each one gets an objectName so it can be found
 * by name, is parented to the given widget and is returned for the caller to place in a layout.
 * The remaining helpers size number boxes, fill font and number lists, and set a line edit's or
 * list's contents only as far as needed.
 */
#include "ui/options/optionwidgets.h"

#include "common/config/systemconfighandler.h"
#include "ui/controls/signspinedit.h"
#include "ui/controls/signspinfloatedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

namespace OptionWidgets {

QLabel* Label(QWidget* AParent, const QString& AName, const QString& ACaption)
{
    auto* Result = new QLabel(ACaption, AParent);
    Result->setObjectName(AName);
    return Result;
}

QCheckBox* Check(QWidget* AParent, const QString& AName, const QString& ACaption)
{
    auto* Result = new QCheckBox(ACaption, AParent);
    Result->setObjectName(AName);
    return Result;
}

QRadioButton* Radio(QWidget* AParent, const QString& AName, const QString& ACaption)
{
    auto* Result = new QRadioButton(ACaption, AParent);
    Result->setObjectName(AName);
    return Result;
}

QPushButton* Button(QWidget* AParent, const QString& AName, const QString& ACaption, const QString& AHint)
{
    auto* Result = new QPushButton(ACaption, AParent);
    Result->setObjectName(AName);
    Result->setToolTip(AHint);
    return Result;
}

QGroupBox* Group(QWidget* AParent, const QString& AName, const QString& ACaption)
{
    auto* Result = new QGroupBox(ACaption, AParent);
    Result->setObjectName(AName);
    return Result;
}

QToolButton* CheckButton(QWidget* AParent, const QString& AName, const QString& ACaption, const QString& AHint)
{
    auto* Result = new QToolButton(AParent);
    Result->setObjectName(AName);
    Result->setText(ACaption);
    Result->setToolTip(AHint);
    Result->setCheckable(true);
    return Result;
}

QComboBox* List(QWidget* AParent, const QString& AName, const QStringList& AItems)
{
    auto* Result = new QComboBox(AParent);
    Result->setObjectName(AName);
    Result->addItems(AItems);
    // An empty item list leaves the box with no selection (-1) instead of pointing at a missing
    // item 0.
    Result->setCurrentIndex(AItems.isEmpty() ? -1 : 0);
    return Result;
}

// Both number-box kinds are collected into one list and then sized alike: height 21 and a width of
// at least 57, so a box whose minimum width is 80 keeps 80.
void FixSpinEdits(QWidget* AFrame)
{
    QList<QWidget*> Edits;
    for (QWidget* Edit : AFrame->findChildren<TSignSpinEdit*>())
        Edits << Edit;
    for (QWidget* Edit : AFrame->findChildren<TSignSpinFloatEdit*>())
        Edits << Edit;
    for (QWidget* Edit : Edits) {
        Edit->setFixedHeight(21);
        Edit->setFixedWidth(std::max(57, Edit->minimumWidth()));
    }
}

void FillFontNames(QComboBox* AList)
{
    AList->addItems(QFontDatabase::families());
}

QStringList Numbers(int AFrom, int ATo)
{
    QStringList Result;
    // Both ends are included: Numbers(5, 7) gives "5", "6", "7".
    for (int I = AFrom; I <= ATo; ++I)
        Result << QString::number(I);
    return Result;
}

QStringList FontSizes()
{
    // The list starts at 5, so a configured largest size below 5 gives an empty list.
    return Numbers(5, TSystemConfigHandler::GetMaxFontSize());
}

void SetEditText(QLineEdit* AEdit, const QString& AText)
{
    if (AEdit->text() != AText)
        AEdit->setText(AText);
}

void SelectText(QComboBox* AList, const QString& AText)
{
    // Only an exact, case-sensitive match counts. Otherwise findText returns -1, and setting index
    // -1 clears the selection.
    AList->setCurrentIndex(AList->findText(AText, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

} // namespace OptionWidgets
