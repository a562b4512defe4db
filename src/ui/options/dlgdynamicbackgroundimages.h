// The dialog that lists the pictures of a program's slideshow background, in
// the order they are shown: add, delete, move up and down.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QToolButton;
class QTreeWidget;

class TDlgDynamicBackgroundImages : public QDialog
{
    Q_OBJECT

public:
    // Asks the user for a picture file to add (filter, title); empty when none.
    using TFileChooser = std::function<QString(const QString& AFilter, const QString& ATitle)>;

    explicit TDlgDynamicBackgroundImages(QWidget* AParent = nullptr);

    // Replaces the open-file dialog (tests choose their files without it).
    void SetFileChooser(TFileChooser AChooser) { FChooseFile = std::move(AChooser); }

    void Clear();
    // Appends AFileName to the list.
    void AddFile(const QString& AFileName);
    QStringList Files() const;

    QTreeWidget* ListBoxFiles = nullptr;
    QToolButton* ToolButtonAdd = nullptr;
    QToolButton* ToolButtonDelete = nullptr;
    QToolButton* ToolButtonUp = nullptr;
    QToolButton* ToolButtonDown = nullptr;

public Q_SLOTS:
    // OK closes only when the list holds a picture.
    void accept() override;

private:
    QString DialogText(const QString& AKey, const QString& ADefault) const;
    void AddClick();
    void DeleteClick();
    // Swaps the selected entry with the one ADelta rows away, when there is one.
    void MoveSelected(int ADelta);

    TFileChooser FChooseFile;
};
