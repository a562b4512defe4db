// The dialog that lists the pictures of a program's slideshow background, in
// the order they are shown: add, delete, move up and down.
#pragma once

#include <QDialog>
#include <QStringList>

class QToolButton;
class QTreeWidget;

class TDlgDynamicBackgroundImages : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgDynamicBackgroundImages(QWidget* AParent = nullptr);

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
};
