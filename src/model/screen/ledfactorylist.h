// The project's screens in display order: an owning list (TProjectList) that
// frees a screen when it leaves the list or with the list. It announces
// additions, removals and moves (Children of the list) through the
// project's notifier and hands that notifier to every screen added to it.
// Screen names are unique within the list. The main window holds one for the
// life of the program.
//
// Runs on the user-interface thread.
#pragma once

#include "model/screen/ledfactory.h"
#include "model/project/projectlist.h"

class QObject;

class TLedFactoryList : public TProjectList<TLedFactory>
{
public:
    // An empty list. Its added hook announces Children of the list and then
    // hands the notifier to the new screen; its before-free hook announces
    // Children.
    TLedFactoryList();
    // Frees the screens first to last without announcing anything (not even
    // Removed).
    ~TLedFactoryList() override;

    // The screen at AIndex; an index outside 0..Count-1 raises
    // EArgumentOutOfRange.
    TLedFactory* GetItem(int AIndex) const { return Items(AIndex); }

    // The project's notifier (not owned; null: nothing is announced).
    TProjectNotifier* Notifier() const { return FChangeTarget.Notifier(); }
    // Stores the notifier and gives it to every screen.
    void SetNotifier(TProjectNotifier* ANotifier);

    // True when a screen other than AExcept is named AName.
    bool IsNameTaken(const QString& AName, const TLedFactory* AExcept = nullptr) const;
    // Names AScreen AName (the screen announces Name). False, with nothing
    // changed, when AName is empty or another screen of the list has it.
    bool RenameScreen(TLedFactory* AScreen, const QString& AName);
    // Appends a copy of ASource (TLedFactory::Clone as a clone, through
    // ADb) named as a copy of it ("复件 ..."); the
    // addition is announced once. Returns the copy; null when Clone gives
    // none. Throws what Clone throws, with the list unchanged.
    TLedFactory* CloneScreen(TProjectDatabase& ADb, TLedFactory& ASource);

    // The canvas on which screens opened from a project file make their
    // programs' views (not owned; may be null).
    QObject* ViewOwner() const { return FViewOwner; }
    void SetViewOwner(QObject* AValue) { FViewOwner = AValue; }

protected:
    QString MemberName(const TLedFactory& AScreen) const override;
    // The screen's programs with their regions.
    void AnnounceHeldRemoved(const TLedFactory& AScreen) const override;

private:
    QObject* FViewOwner = nullptr;
};
