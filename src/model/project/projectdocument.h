// The open project: its screens, the notifier they announce their changes
// through, the data module that holds the connection to its database, the
// name of its file and whether it changed since it was last written or read.
// The main window makes one for the life of the program and hands it to its
// controllers, the project tree, the canvas and the option panel; a test
// makes one of its own.
//
// Any change the notifier announces marks the project modified. A change of
// the file name or of the modified flag is signalled by StateChanged (the
// window's title follows it).
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/projectnotifier.h"
#include "model/screen/ledfactorylist.h"
#include "model/storage/dm.h"

#include <QObject>
#include <QString>

class TProjectDocument : public QObject
{
    Q_OBJECT

public:
    // An empty project: no screens, no file name, no open database, not modified.
    explicit TProjectDocument(QObject* AParent = nullptr);
    // Frees the screens without announcing anything, then closes the database.
    ~TProjectDocument() override;
    TProjectDocument(const TProjectDocument&) = delete;
    TProjectDocument& operator=(const TProjectDocument&) = delete;

    // The screens in display order; every screen added announces through Notifier().
    TLedFactoryList& Screens() { return FScreens; }
    const TLedFactoryList& Screens() const { return FScreens; }
    TProjectNotifier& Notifier() { return FNotifier; }
    // The connection to the project database: none until a project file is
    // opened or saved (see Tdm).
    Tdm& DataModule() { return FDataModule; }
    // The open project's rows, for the model's save, load and copy code;
    // throws ESqlError when no project file is open.
    TProjectDatabase& Database() { return FDataModule.Database(); }

    // The project file: the file a save writes and the title names. Setting
    // it does not open or write anything, but makes the folder of the file
    // the project folder (the system configuration's override; the default
    // project folder for an empty name): the folder where new item files
    // go, from which the rows' relative file names are read and which
    // Export copies. This is the one place that decides it.
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& AValue);
    // Makes the project folder the folder of FileName() again, after the
    // rows of a file in another folder were read.
    void ApplyProjectFolder() const;
    // The project folder a project file AFileName has: its folder, absolute;
    // empty (the default project folder) for an empty name.
    static QString ProjectFolderOf(const QString& AFileName);
    // Whether the project changed since it was last written or read.
    bool Modified() const { return FModified; }
    void SetModified(bool AValue);

Q_SIGNALS:
    // The file name or the modified flag has changed.
    void StateChanged();

private:
    // Declared in this order so that the screens go first, then the notifier
    // they announce through, then the connection.
    Tdm FDataModule;
    TProjectNotifier FNotifier;
    TLedFactoryList FScreens;
    QString FFileName;
    bool FModified = false;
};
