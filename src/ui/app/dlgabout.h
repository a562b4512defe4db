// The about box: the program's name and version, a picture of the
// distributor's own ("config/about.png" beside the program, optional) and
// the legal notice.
#pragma once

#include <QDialog>

class QLabel;
class QTextEdit;

class TDlgAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgAbout(QWidget* AOwner = nullptr);

    QLabel* Image1() const { return FImage; }
    QLabel* LabelAppVersion() const { return FVersion; }

private:
    QLabel* FImage = nullptr;
    QLabel* FVersion = nullptr;
};
