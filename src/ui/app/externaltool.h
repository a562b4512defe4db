// A program outside this system that the editor only starts: the card
// address tool, the scan-setting loader and the system's network connections
// editor. None is part of the program; each is found at a path the
// configuration may set ("ParametersMode" / the tool's key), else at its
// default place: in the program's folder, under a file name that depends on
// whether the language is Chinese, or, for a program of the system, on the
// search path.
//
// The editor never waits on the user-interface thread for a tool without
// serving events, and reports nothing when a tool cannot be started; when a
// tool is not installed its commands are disabled with a tip (MissingTip).
#pragma once

#include <QString>
#include <QStringList>

class TExternalTool
{
public:
    // AConfigKey: the element of "ParametersMode" holding the tool's path.
    // AChinese / AOther: the path under the program's folder by language.
    TExternalTool(const QString& AConfigKey, const QString& AChinese, const QString& AOther);

    // A program of the system: AProgram looked for on the search path.
    static TExternalTool SystemProgram(const QString& AConfigKey, const QString& AProgram);

    // The card address tool and the scan-setting loader.
    static TExternalTool CardAddress();
    static TExternalTool ScanSetLoader();
    // The editor of the computer's own network connections (its addresses).
    static TExternalTool NetworkConnections();

    // The path in force now (the language may change).
    QString Path() const;
    // True when Path names an executable file by its full path.
    bool Available() const;
    // The tip of a command whose tool is missing, naming the path.
    QString MissingTip() const;
    // Starts the tool with AArguments and returns at once; false when it
    // could not be started.
    bool Start(const QStringList& AArguments = {}) const;
    // Starts the tool and serves events until it ends; true when it ran and
    // ended with exit code 0.
    bool RunAndWait(const QStringList& AArguments = {}) const;

private:
    QString FConfigKey;
    QString FChinese;
    QString FOther;
    bool FOnSearchPath = false;
};
