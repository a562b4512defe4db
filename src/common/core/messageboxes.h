// Modal message boxes as the core asks for them. The core has no widgets: the
// user interface installs an implementation that shows real dialogs; headless
// code and tests use TRecordingMessageBoxes, which records every request.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

// Button ids returned by a box, as the callers compare them.
enum TMessageBoxButtonId { idOk = 1, idCancel = 2, idYes = 6, idNo = 7 };

enum class TMessageBoxIcon { Warning, Error, Information, Question };
enum class TMessageBoxButtons { Ok, YesNo, YesNoCancel };

struct TMessageBoxRequest
{
    QObject* Owner = nullptr; // the owning window, or nullptr
    TMessageBoxIcon Icon = TMessageBoxIcon::Information;
    TMessageBoxButtons Buttons = TMessageBoxButtons::Ok;
    int DefaultButton = 0; // index of the default button: 0 first, 1 second
    QString Text;
    QString Caption;

    // The id of the button at Index (0 first) for these buttons.
    int ButtonId(int Index) const;
};

class IMessageBoxes
{
public:
    virtual ~IMessageBoxes() = default;
    // Shows the box, waits until the user closes it and returns the button id.
    virtual int Show(const TMessageBoxRequest& Request) = 0;
    // A box the caller does not wait for: shown at once, or, while another
    // box is open, once that box is closed, so that two never stand over
    // each other.
    virtual void ShowWhenFree(const TMessageBoxRequest& Request) { Show(Request); }
};

class MessageBoxes
{
public:
    // Installs the implementation used from now on (nullptr restores the
    // recording one).
    static void Install(std::shared_ptr<IMessageBoxes> Boxes);
    static std::shared_ptr<IMessageBoxes> Current();
};
