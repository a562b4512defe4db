// The main window: owns the project's screen list for the whole run, checks
// at creation that the configuration, the card model table and the content
// libraries are there, opens the last project (or makes the default one) on
// its first showing and shows the status codes posted by the workers in its
// status bar. The project tree and the canvas hang off it.
//
// Runs on the user-interface thread.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

class QLabel;
class QScrollArea;
class TFrameMonitor;
class TLedFactory;
class TLedFactoryList;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Builds the shared services in their order: the language handler (made
    // the global one), the screen list, the system configuration, the card
    // model table, then checks the content libraries. A step that fails shows
    // its box (owned by this window, captioned with Title()) and false is
    // returned: the program must end then.
    bool FormCreate();

    // Opens the last project of the configuration; when there is none, it is
    // missing or it fails to load (the user is told), the default project
    // file becomes the project file and the last project. A project file that
    // exists but did not load is never written: another free name beside the
    // default file is taken instead. A screen list left empty gets one screen
    // from the configured defaults, saved at once. Modified is false after.
    void OpenLastProject();

    // Shows the text of a status code in the status bar: red for error
    // codes, blue for the others, empty for 0; unknown codes change nothing.
    void ShowStatusCode(int Code);

    // The change handler of the screen list: the project is modified.
    void ScreenListChanged();
    // Caption: Title - current screen's name - project file.
    void UpdateTitle();

    // Writes the screen list into ProjectFileName; a failure shows its
    // message. True when the file was written.
    bool ActionSaveProjectExecute();

    bool Modified() const { return FModified; }
    const QString& Title() const { return FTitle; }
    const QString& ProjectFileName() const { return FProjectFileName; }
    TLedFactoryList& Screens() const { return *FScreens; }
    TLedFactory* CurrentScreen() const { return FCurrentScreen; }
    // The status bar's first panel (for the status codes).
    QLabel* StatusPanel() const { return FStatusPanel; }
    // The editing canvas (owned by the scroll area ScrollBoxMonitor) and its
    // scroll area; they live as long as this window.
    TFrameMonitor* FrameMonitor() const { return FFrameMonitor; }
    QScrollArea* ScrollBoxMonitor() const { return FScrollBoxMonitor; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // Opens FileName into the (emptied) screen list; the first screen
    // becomes current and its scan set is applied again. False, with the
    // message shown and the list empty, when it fails.
    bool LoadProject(const QString& FileName);
    // Appends a screen made from the configured defaults and makes it current.
    void AddDefaultScreen();
    // Puts the current screen (and its current program) on the canvas.
    void ShowCurrentScreen();
    // Lets the canvas go of its screen, then frees every screen (with their
    // programs, regions and the regions' controls on the canvas).
    void FreeScreens();
    QString Text(const QString& Key, const QString& Default) const;

    bool FModified = false;
    QString FTitle;
    QString FProjectFileName;
    TLedFactory* FCurrentScreen = nullptr;
    std::unique_ptr<TLedFactoryList> FScreens;
    bool FFirstShow = true;
    QLabel* FStatusPanel = nullptr;
    QScrollArea* FScrollBoxMonitor = nullptr;
    TFrameMonitor* FFrameMonitor = nullptr;
};
