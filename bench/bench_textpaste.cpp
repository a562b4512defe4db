// Pasting a large text into a text region's box: the text frame, bound to a
// 128 x 32 text region and shown under the offscreen platform with its box
// focused, takes Ctrl+V of a clipboard text of 1 MB and of 10 MB (one-byte
// characters), and of a text exactly as long as a region's text may be.
// Message boxes are recorded, not shown. Counters:
//   answer_s  seconds from the paste until the window answers again: a
//             zero-timer posted right after the paste has run;
//   applied_s seconds from the paste until the region has taken the text
//             (after the typing pause) and the window answers again; 0 when
//             the paste was refused;
//   peak_mb   the peak resident memory over the start, in MB (VmHWM after
//             the paste, its peak reset before it where the system allows,
//             less VmRSS before the paste; memory freed by an earlier case
//             is handed back to the system first, so that it is not reused
//             unseen);
//   chars     the characters in the box afterwards (0: the paste was refused).
// Goals: the window answers within 1 s, and the peak stays within 200 MB.
#include "common/config/apppaths.h"
#include "common/text/fontsetup.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/signolerichedit.h"
#include "ui/options/frameoptiontext.h"
#include "ui/options/regiontextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>

namespace {

using TClock = std::chrono::steady_clock;

// A value of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when unknown.
double StatusMegabytes(const QByteArray& AKey)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& Line : Status.readAll().split('\n')) {
        if (Line.startsWith(AKey + ':'))
            return Line.mid(AKey.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Sets the peak resident memory back to the present one (Linux 4.0 on).
void ResetPeak()
{
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (ClearRefs.open(QIODevice::WriteOnly))
        ClearRefs.write("5");
}

// Runs the event loop until a zero-timer posted now has run.
void UntilAnswered()
{
    QEventLoop Loop;
    QTimer::singleShot(0, &Loop, &QEventLoop::quit);
    Loop.exec();
}

QString TextOf(qsizetype ALength)
{
    const QString Line = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789. ");
    QString Text;
    Text.reserve(ALength);
    while (Text.size() < ALength)
        Text += Line;
    Text.truncate(ALength);
    return Text;
}

void PasteIntoTextRegion(benchmark::State& AState)
{
    const QString Text = TextOf(AState.range(0));
    double Answer = 0;
    double Applied = 0;
    double Peak = 0;
    double Chars = 0;
    for (auto _ : AState) {
        TRegionBaseInfo Base;
        Base.SetWidth(128);
        Base.SetHeight(32);
        TTextRegionInfo Region(nullptr, &Base, 512, 64);
        TFrameOptionText Frame;
        Frame.resize(800, 200);
        Frame.show();
        Frame.activateWindow();
        Frame.SetRegionInfo(&Region);
        Frame.edtRegionText->setFocus();
        QApplication::processEvents();
        QApplication::clipboard()->setText(Text);
        bool Taken = false;
        QObject::connect(&Frame, &TFrameOptionText::TextApplied, &Frame, [&Taken] { Taken = true; });

        malloc_trim(0);
        ResetPeak();
        const double StartMegabytes = StatusMegabytes("VmRSS");
        const auto Start = TClock::now();
        QKeyEvent Paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(Frame.edtRegionText, &Paste);
        UntilAnswered();
        Answer = std::chrono::duration<double>(TClock::now() - Start).count();
        Chars = Frame.edtRegionText->Rich().TextLength();
        Applied = 0;
        if (Chars > 0) {
            // The region takes the text once the typing has paused.
            QEventLoop Loop;
            QObject::connect(&Frame, &TFrameOptionText::TextApplied, &Loop, &QEventLoop::quit);
            QTimer::singleShot(120000, &Loop, &QEventLoop::quit);
            if (!Taken)
                Loop.exec();
            UntilAnswered();
            Applied = Taken ? std::chrono::duration<double>(TClock::now() - Start).count() : -1;
        }
        Peak = StatusMegabytes("VmHWM") - StartMegabytes;
        QApplication::clipboard()->clear();
    }
    AState.counters["answer_s"] = Answer;
    AState.counters["applied_s"] = Applied;
    AState.counters["peak_mb"] = Peak;
    AState.counters["chars"] = Chars;
}

} // namespace

BENCHMARK(PasteIntoTextRegion)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(TRegionTextEdit::MaxTextLength)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QApplication App(argc, argv);
    QTemporaryDir Folder;
    AppPaths::SetAppFolder(Folder.path());
    InstallBuiltInPictures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
