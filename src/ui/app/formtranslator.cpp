/*
 * Puts the language document's texts on widgets: TranslateForm picks the window's section, either
 * the name SetSection stored as a dynamic property or the class name, sets the title, and walks
 * the children through TranslateChildren and TranslateComponent. Each named component gets the
 * rules for its exact class, then the hide and disable attributes, and then its own children,
 * except frames, which switch to their own class's section. Apply keeps each designed and
 * last-translated value on the object itself, so a later language without an entry can restore the
 * designed text. Tree nodes keep those values in item data instead.
 */
#include "ui/app/formtranslator.h"

#include "common/text/languagehandler.h"
#include "ui/options/optionframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace {

// Item data roles for tree nodes, set above Qt::UserRole so they stay clear of Qt's own roles;
// TranslatedRole holds the text the last translation set.
constexpr int DesignedRole = Qt::UserRole + 0x4C54; // tree node texts as designed
constexpr int TranslatedRole = DesignedRole + 1;
// Dynamic property written by SetSection and read by TranslateForm before it falls back to the
// class name.
constexpr const char* SectionProperty = "_languageSection";
// What a title bar takes beside its title: the window's icon and its
// buttons.
constexpr int TitleBarRoom = 100;

// Makes a dialog at least as wide as its title bar needs to show the title
// whole; a dialog held narrower than that keeps its width.
void KeepTitleWhole(QDialog* ADialog)
{
    // The title is measured in a bold copy of the dialog's font, and TitleBarRoom is added; a
    // title 180 px wide needs 280 px.
    QFont Bold = ADialog->font();
    Bold.setBold(true);
    const int Needed = QFontMetrics(Bold).horizontalAdvance(ADialog->windowTitle()) + TitleBarRoom;
    // Only raises the minimum, and only when the maximum allows it, so a dialog fixed narrower
    // than Needed is not forced wider.
    if (ADialog->minimumWidth() < Needed && Needed <= ADialog->maximumWidth())
        ADialog->setMinimumWidth(Needed);
}

// Dynamic property names per text key; for example, "Caption" gives "_designed_Caption" and
// "_translated_Caption".
QByteArray DesignedProperty(const char* AKey)
{
    return QByteArray("_designed_") + AKey;
}

QByteArray TranslatedProperty(const char* AKey)
{
    return QByteArray("_translated_") + AKey;
}

// Gives one text (or list) of AObject the language's value AFound, or, when
// the language has none (an invalid or empty AFound), the designed value, but
// only when the current value is what an earlier translation set. AGet reads
// the value back where setting it is not a plain copy (combo box lists).
void Apply(QObject* AObject, const char* AKey, const QVariant& AFound, const QVariant& ACurrent,
           const std::function<void(const QVariant&)>& ASet, const std::function<QVariant()>& AGet = {})
{
    const QByteArray Designed = DesignedProperty(AKey);
    const QByteArray Translated = TranslatedProperty(AKey);
    // The designed value is captured only on the first call, so translating again never records a
    // translated text as designed.
    if (!AObject->property(Designed).isValid())
        AObject->setProperty(Designed, ACurrent);
    // An invalid value or an empty string counts as missing, but an empty string list is found;
    // this is how an empty combo box element empties the box.
    const bool Found = AFound.isValid() && !(AFound.typeId() == QMetaType::QString && AFound.toString().isEmpty());
    if (Found) {
        if (AFound != ACurrent)
            ASet(AFound);
        // Records what the object holds now; AGet matters when the setter keeps only part of the
        // list. For example, a 5-item box given ["All","*-*","None"] records all 5 texts.
        AObject->setProperty(Translated, AGet ? AGet() : AFound);
        return;
    }
    const QVariant Last = AObject->property(Translated);
    // Restores only when the text is still what the last translation set, so a text the program
    // changed since then is left alone. Clearing Translated afterwards keeps a second pass without
    // the entry from restoring again.
    if (Last.isValid() && Last == ACurrent) {
        ASet(AObject->property(Designed));
        AObject->setProperty(Translated, QVariant());
    }
}

void ApplyText(QObject* AObject, const char* AKey, const QString& AFound, const QString& ACurrent,
               const std::function<void(const QString&)>& ASet)
{
    // An empty text becomes an invalid QVariant, so Apply treats it as missing rather than as an
    // empty translation.
    Apply(AObject, AKey, AFound.isEmpty() ? QVariant() : QVariant(AFound), QVariant(ACurrent),
          [&ASet](const QVariant& V) { ASet(V.toString()); });
}

// The same for a tree node's text, remembered in the node's data.
void ApplyNodeText(QTreeWidgetItem* ANode, const QString& AFound)
{
    // Only column 0 is handled; the designed text is captured once, as in Apply.
    if (!ANode->data(0, DesignedRole).isValid())
        ANode->setData(0, DesignedRole, ANode->text(0));
    if (!AFound.isEmpty()) {
        ANode->setText(0, AFound);
        ANode->setData(0, TranslatedRole, AFound);
    } else if (ANode->data(0, TranslatedRole).isValid() && ANode->data(0, TranslatedRole).toString() == ANode->text(0)) {
        ANode->setText(0, ANode->data(0, DesignedRole).toString());
        ANode->setData(0, TranslatedRole, QVariant());
    }
}

TLanguageNode Child(const TLanguageNode& AElement, const char* AName)
{
    return AElement.FirstChildElement(QString::fromLatin1(AName));
}

QStringList ItemTexts(const QComboBox* ABox)
{
    QStringList Items;
    for (int I = 0; I < ABox->count(); ++I)
        Items << ABox->itemText(I);
    return Items;
}

} // namespace

// FTexts keeps a reference, so the handler has to outlive the translator.
TFormTranslator::TFormTranslator(const TLanguageHandler* AHandler)
    : FTexts(AHandler ? *AHandler : *GLanguageHandler())
{
}

bool TFormTranslator::IsFrame(const QObject* AObject)
{
    const auto* Widget = qobject_cast<const QWidget*>(AObject);
    // Windows are never frames; the prefix test uses the most-derived class name.
    if (!Widget || Widget->isWindow())
        return false;
    return qobject_cast<const TOptionFrame*>(AObject) ||
           QLatin1String(AObject->metaObject()->className()).startsWith(QLatin1String("TFrame"));
}

QString TFormTranslator::Text(const QString& ASection, const QString& AKey) const
{
    // Passes an empty default, which ApplyText treats as a missing entry.
    return FTexts.GetSectionText(ASection, AKey, QString());
}

void TFormTranslator::SetSection(QWidget* AForm, const QString& ASection)
{
    AForm->setProperty(SectionProperty, ASection);
}

// Returns false with no document, whereas TranslateFrame returns true in the same case.
bool TFormTranslator::TranslateForm(QWidget* AForm) const
{
    if (!FTexts.DocumentActive())
        return false;
    const QVariant Named = AForm->property(SectionProperty);
    const QString Section = Named.isValid() ? Named.toString() : QString::fromLatin1(AForm->metaObject()->className());
    ApplyText(AForm, "Caption", Text(Section, QStringLiteral("Caption")), AForm->windowTitle(),
              [AForm](const QString& T) { AForm->setWindowTitle(T); });
    // The title may have grown longer, so the dialog is widened after it is set.
    if (auto* Dialog = qobject_cast<QDialog*>(AForm))
        KeepTitleWhole(Dialog);
    return TranslateChildren(Section, AForm);
}

bool TFormTranslator::TranslateFrame(QWidget* AFrame) const
{
    if (!FTexts.DocumentActive())
        return true;
    return TranslateChildren(QString::fromLatin1(AFrame->metaObject()->className()), AFrame);
}

bool TFormTranslator::TranslateChildren(const QString& ASection, QObject* AParent) const
{
    for (QObject* Child : AParent->children()) {
        // Other windows translate themselves; menus belong to their window.
        const auto* Widget = qobject_cast<QWidget*>(Child);
        if (Widget && Widget->isWindow() && !qobject_cast<QMenu*>(Child))
            continue;
        // Stops at the first child that fails and passes the failure up.
        if (!TranslateComponent(ASection, Child))
            return false;
    }
    return true;
}

bool TFormTranslator::TranslateComponent(const QString& ASection, QObject* AComponent) const
{
    // An unnamed component gets no texts and no attributes, yet its children are still walked at
    // the end.
    const QString N = AComponent->objectName();
    if (!N.isEmpty()) {
        // Classes are compared by exact name, so a subclass of QLabel or QPushButton gets no texts
        // unless it is listed.
        const QByteArray Class = AComponent->metaObject()->className();
        // Builds entry keys such as "cbMode.Caption" from the object name "cbMode".
        const auto Key = [&N](const char* ASuffix) { return N + QLatin1Char('.') + QLatin1String(ASuffix); };
        const QString Caption = Text(ASection, Key("Caption"));
        const QString Hint = Text(ASection, Key("Hint"));
        if (Class == "QLabel") {
            auto* Label = static_cast<QLabel*>(AComponent);
            ApplyText(Label, "Caption", Caption, Label->text(), [Label](const QString& T) { Label->setText(T); });
            ApplyText(Label, "Hint", Hint, Label->toolTip(), [Label](const QString& T) { Label->setToolTip(T); });
        } else if (Class == "QCheckBox" || Class == "QRadioButton" || Class == "QPushButton" || Class == "QToolButton") {
            auto* Button = static_cast<QAbstractButton*>(AComponent);
            ApplyText(Button, "Caption", Caption, Button->text(), [Button](const QString& T) { Button->setText(T); });
            ApplyText(Button, "Hint", Hint, Button->toolTip(), [Button](const QString& T) { Button->setToolTip(T); });
        } else if (Class == "QAction") {
            auto* Action = static_cast<QAction*>(AComponent);
            ApplyText(Action, "Caption", Caption, Action->text(), [Action](const QString& T) { Action->setText(T); });
            ApplyText(Action, "Hint", Hint, Action->toolTip(), [Action](const QString& T) { Action->setToolTip(T); });
        } else if (Class == "TLedColorPickerButton") {
            auto* Picker = static_cast<QWidget*>(AComponent);
            ApplyText(Picker, "Hint", Hint, Picker->toolTip(), [Picker](const QString& T) { Picker->setToolTip(T); });
        } else if (Class == "QComboBox") {
            auto* Box = static_cast<QComboBox*>(AComponent);
            // A present element is the whole list, an empty one empties the box.
            QVariant Found;
            // A present element, even an empty one, becomes a list, while an absent one stays
            // invalid so that Apply can restore the designed items.
            if (!FTexts.GetNode(ASection, Key("Items")).isNull()) {
                QStringList List;
                FTexts.GetStrings(ASection, Key("Items"), QString(), List);
                Found = List;
            }
            // Renaming and removing items can move the selection, so the index is restored
            // afterwards.
            const int Index = Box->currentIndex();
            Apply(Box, "Items", Found, QVariant(ItemTexts(Box)),
                  [Box](const QVariant& V) {
                      const QStringList L = V.toStringList();
                      // The three-entry form with "*-*" in the middle renames only the first and
                      // last items and keeps the middle ones. A one-item box gets only L[0].
                      if (L.size() == 3 && L[1] == QLatin1String("*-*")) {
                          if (Box->count() > 0)
                              Box->setItemText(0, L[0]);
                          if (Box->count() > 1)
                              Box->setItemText(Box->count() - 1, L[2]);
                          return;
                      }
                      // A shorter list removes trailing items; for example, 3 entries on a 5-item
                      // box remove items 3 and 4. Entries beyond the box's count are ignored.
                      while (Box->count() > L.size())
                          Box->removeItem(Box->count() - 1);
                      for (int I = 0; I < Box->count(); ++I)
                          Box->setItemText(I, L[I]);
                  },
                  [Box] { return QVariant(ItemTexts(Box)); });
            Box->setCurrentIndex(Index);
        } else if (Class == "QTabWidget") {
            auto* Tabs = static_cast<QTabWidget*>(AComponent);
            QStringList List;
            if (!FTexts.GetNode(ASection, Key("Items")).isNull())
                FTexts.GetStrings(ASection, Key("Items"), QString(), List);
            QStringList Current;
            for (int I = 0; I < Tabs->count(); ++I)
                Current << Tabs->tabText(I);
            // Unlike the combo box, an empty list counts as missing here. Only the tabs that have
            // an entry are renamed.
            Apply(Tabs, "Items", List.isEmpty() ? QVariant() : QVariant(List), QVariant(Current),
                  [Tabs](const QVariant& V) {
                      const QStringList L = V.toStringList();
                      for (int I = 0; I < Tabs->count() && I < L.size(); ++I)
                          Tabs->setTabText(I, L[I]);
                  });
        } else if (Class == "QToolBar") {
            auto* Bar = static_cast<QToolBar*>(AComponent);
            ApplyText(Bar, "Caption", Caption, Bar->windowTitle(), [Bar](const QString& T) { Bar->setWindowTitle(T); });
        } else if (Class == "QGroupBox") {
            auto* Group = static_cast<QGroupBox*>(AComponent);
            ApplyText(Group, "Caption", Caption, Group->title(), [Group](const QString& T) { Group->setTitle(T); });
        } else if (Class == "QPlainTextEdit") {
            auto* Memo = static_cast<QPlainTextEdit*>(AComponent);
            // The text is replaced directly, with no designed record, so a later language without
            // Items keeps the previous lines.
            if (!FTexts.GetNode(ASection, Key("Items")).isNull()) {
                QStringList Lines;
                FTexts.GetStrings(ASection, Key("Items"), QString(), Lines);
                Memo->setPlainText(Lines.join(QLatin1Char('\n')));
            }
        } else if (Class == "QTreeWidget") {
            auto* Tree = static_cast<QTreeWidget*>(AComponent);
            // Nodes match by position over two levels: each top-level node takes its Text element,
            // and its children take the entries of its Items element.
            const QList<TLanguageNode> Nodes = FTexts.GetNode(ASection, Key("Items")).ChildElements();
            for (int I = 0; I < Tree->topLevelItemCount() && I < Nodes.size(); ++I) {
                QTreeWidgetItem* Node = Tree->topLevelItem(I);
                const TLanguageNode TextElement = Child(Nodes[I], "Text");
                if (!TextElement.isNull())
                    ApplyNodeText(Node, TextElement.Text());
                const QList<TLanguageNode> Items = Child(Nodes[I], "Items").ChildElements();
                for (int J = 0; J < Node->childCount() && J < Items.size(); ++J)
                    ApplyNodeText(Node->child(J), Items[J].Text());
            }
            const QList<TLanguageNode> Columns = FTexts.GetNode(ASection, Key("Columns")).ChildElements();
            // Column captions are set directly, without a designed record.
            for (int I = 0; I < Tree->columnCount() && I < Columns.size(); ++I)
                Tree->headerItem()->setText(I, Columns[I].Text());
        } else if (Class == "QTableView") {
            // A view over a model of our own: its column headings.
            auto* View = static_cast<QTableView*>(AComponent);
            const QList<TLanguageNode> Columns = FTexts.GetNode(ASection, Key("Columns")).ChildElements();
            // A view without a model is skipped; whether the headings change depends on the
            // model's setHeaderData.
            if (QAbstractItemModel* Model = View->model())
                for (int I = 0; I < Model->columnCount() && I < Columns.size(); ++I)
                    Model->setHeaderData(I, Qt::Horizontal, Columns[I].Text());
        } else if (Class == "QTableWidget") {
            auto* Grid = static_cast<QTableWidget*>(AComponent);
            const QList<TLanguageNode> Headers = FTexts.GetNode(ASection, Key("Headers")).ChildElements();
            for (int I = 0; I < Grid->columnCount() && I < Headers.size(); ++I) {
                // A missing header item is created so that the column can take a text; the table
                // owns it.
                if (!Grid->horizontalHeaderItem(I))
                    Grid->setHorizontalHeaderItem(I, new QTableWidgetItem);
                Grid->horizontalHeaderItem(I)->setText(Headers[I].Text());
            }
        } else if (Class == "QMenu") {
            auto* Menu = static_cast<QMenu*>(AComponent);
            ApplyText(Menu, "Caption", Caption, Menu->title(), [Menu](const QString& T) { Menu->setTitle(T); });
            const QList<TLanguageNode> Items = FTexts.GetNode(ASection, Key("Items")).ChildElements();
            const QList<QAction*> Actions = Menu->actions();
            // Items match actions by position, separators included, so the element list must keep
            // a place for each separator.
            for (int I = 0; I < Actions.size() && I < Items.size(); ++I) {
                if (!TranslateMenuItem(Actions[I], Items[I]))
                    return false;
            }
        } else if (Class == "QMenuBar") {
            auto* Bar = static_cast<QMenuBar*>(AComponent);
            const QList<TLanguageNode> Items = FTexts.GetNode(ASection, Key("Items")).ChildElements();
            const QList<QAction*> Actions = Bar->actions();
            for (int I = 0; I < Actions.size() && I < Items.size(); ++I) {
                if (!TranslateMenuItem(Actions[I], Items[I]))
                    return false;
            }
        }

        const TLanguageNode Element = FTexts.GetNode(ASection, N);
        if (!Element.isNull()) {
            // Only the exact value "0" matters, and it only hides or disables; nothing here shows
            // or enables a component again.
            if (Element.Attribute(QStringLiteral("V")) == QLatin1String("0")) {
                if (auto* Widget = qobject_cast<QWidget*>(AComponent))
                    Widget->setVisible(false);
                else if (auto* Action = qobject_cast<QAction*>(AComponent))
                    Action->setVisible(false);
            }
            if (Element.Attribute(QStringLiteral("E")) == QLatin1String("0")) {
                if (auto* Widget = qobject_cast<QWidget*>(AComponent))
                    Widget->setEnabled(false);
                else if (auto* Action = qobject_cast<QAction*>(AComponent))
                    Action->setEnabled(false);
            }
        }
    }
    // Containers: a frame's children take the frame's own section.
    if (IsFrame(AComponent)) {
        // The frame's own result is ignored; a frame always counts as translated.
        TranslateFrame(static_cast<QWidget*>(AComponent));
        return true;
    }
    return TranslateChildren(ASection, AComponent);
}

bool TFormTranslator::TranslateMenuItem(QAction* AItem, const TLanguageNode& AElement) const
{
    // A null element leaves the item as it is.
    if (AElement.isNull())
        return true;
    // The hide attribute applies to separators as well.
    if (AElement.Attribute(QStringLiteral("V")) == QLatin1String("0"))
        AItem->setVisible(false);
    // A separator keeps its place in the list but shows no text.
    if (AItem->isSeparator())
        return true;
    QString Caption;
    // With more than one child text, the caption is taken from the Caption child. An element with
    // no child element is the caption itself. Otherwise the caption stays empty, which ApplyText
    // treats as missing.
    if (AElement.ChildTexts().size() > 1) {
        Caption = Child(AElement, "Caption").Text();
    } else if (AElement.FirstChildElement().isNull()) {
        Caption = AElement.Text();
    }
    // Recorded apart from the caption an entry of the item's own name gives.
    ApplyText(AItem, "ItemCaption", Caption, AItem->text(), [AItem](const QString& T) { AItem->setText(T); });
    if (QMenu* Sub = AItem->menu()) {
        // Sub-items match the submenu's actions by position, recursively, and the first failure
        // ends the walk.
        const QList<TLanguageNode> Items = Child(AElement, "Items").ChildElements();
        const QList<QAction*> Actions = Sub->actions();
        for (int I = 0; I < Actions.size() && I < Items.size(); ++I) {
            if (!TranslateMenuItem(Actions[I], Items[I]))
                return false;
        }
    }
    return true;
}
