// Translates windows and frames from the language file by their components'
// names (Qt objectName): a window of class W takes its texts from section W,
// a frame placed in it from the section of the frame's own class. Entries
// below a section, for a component named N:
//   "Caption" (the window's own title), N.Caption, N.Hint (tool tip),
//   N.Title, N.Items (combo box items, tab captions, text lines, tree nodes,
//   menu items; a present but empty element empties a combo box),
//   N.Columns (tree column captions, column headings of a table view),
//   N.Headers (table column headers); attribute V="0" on element N hides N,
//   E="0" disables it, and V="0" on a menu item's element hides the item.
// Rules go by the component's exact class, so a control class of our own
// gets only the hide and disable treatment unless listed.
//
// A text the language lacks keeps the designed text: the first translation
// remembers each designed text, and a later language without the entry puts
// it back (a text the program changed meanwhile is left alone).
#pragma once

#include <QString>

class QAction;
class TLanguageNode;
class QObject;
class QWidget;
class TLanguageHandler;

class TFormTranslator
{
public:
    // Uses AHandler's loaded document (GLanguageHandler() when null).
    explicit TFormTranslator(const TLanguageHandler* AHandler = nullptr);

    // The window's title and every named component below it, frames under
    // their own section; the window's section is its class name unless
    // SetSection named another. False when no language document is loaded (nothing
    // changes) or a nested translation failed.
    bool TranslateForm(QWidget* AForm) const;
    // A window that serves under another name than its class (one class,
    // two forms) names its section here, before it is translated.
    static void SetSection(QWidget* AForm, const QString& ASection);
    // The components of a frame under the frame's class name; true when no
    // document is loaded.
    bool TranslateFrame(QWidget* AFrame) const;
    // The per-class rules for one component and, for containers, its
    // children. A component without a name is left alone.
    bool TranslateComponent(const QString& ASection, QObject* AComponent) const;
    // A menu item from its element: the element's text, or its child
    // "Caption" and its sub-items from the children of "Items".
    bool TranslateMenuItem(QAction* AItem, const TLanguageNode& AElement) const;

    // True for a widget translated under its own class's section: the
    // option frames and any class whose name starts with "TFrame".
    static bool IsFrame(const QObject* AObject);

private:
    // Walks the children of AParent (not AParent itself).
    bool TranslateChildren(const QString& ASection, QObject* AParent) const;
    QString Text(const QString& ASection, const QString& AKey) const;

    const TLanguageHandler& FTexts;
};
