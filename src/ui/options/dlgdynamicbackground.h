// The dialog that chooses a program's custom dynamic background: one to five
// element shapes in the order the user picks them, one action, and the
// elements' LED colour.
#pragma once

#include <QDialog>
#include <QList>
#include <vector>

class QGroupBox;
class QPushButton;
class QScrollArea;
class TDBGElementPanel;
class TLedColorPickerButton;

class TDlgDynamicBackground : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxElements = 5;

    explicit TDlgDynamicBackground(QWidget* AParent = nullptr);

    // Selects the panels of the numbers in order; numbers outside 0..25 are
    // kept in the list but select nothing.
    void SetElements(const QList<qint32>& AElements);
    // The numbers of the selected panels in selection order.
    QList<qint32> GetElements();
    // Selects the action AIndex (0..11); another value selects none.
    void SetAction(int AIndex);
    // The selected action, -1 for none.
    int SelectedAction() const { return FAction; }

    const std::vector<TDBGElementPanel*>& ElementPanels() const { return FElementPanels; }
    const std::vector<TDBGElementPanel*>& ActionPanels() const { return FActionPanels; }

    QGroupBox* grpElements = nullptr;
    QGroupBox* grpActions = nullptr;
    QScrollArea* sbElements = nullptr;
    QScrollArea* sbActions = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TLedColorPickerButton* cmbElementColor = nullptr;

public Q_SLOTS:
    // OK closes only with at least one element and an action chosen.
    void accept() override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QString DialogText(const QString& AKey, const QString& ADefault) const;
    // The action panels' hints, in the current language.
    void ShowActionHints();
    void ElementClick(TDBGElementPanel* APanel);
    void ActionClick(TDBGElementPanel* APanel);

    std::vector<TDBGElementPanel*> FElementPanels;
    std::vector<TDBGElementPanel*> FActionPanels;
    QList<TDBGElementPanel*> FSelection;
    QList<qint32> FElements;
    int FAction = -1;
};
