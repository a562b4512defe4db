#include "render/tables/gridctrllib.h"

#include "render/tables/gridtable.h"
#include "render/tables/gridtablerenderer.h"
#include "render/tables/itableeditor.h"

#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

struct TBridgeState
{
    std::mutex Mutex;
    TGridBitmapHandler Handler;
    const void* Instance = nullptr;
    std::optional<TGridTable> CurrentTable;
    std::atomic<bool> Busy{false};
};

TBridgeState& State()
{
    static TBridgeState S;
    return S;
}

// Hands the current table's picture to the handler, when one is set; without
// a handler no picture is made.
void DeliverPicture(int Left, int Top, int A, int B)
{
    TGridBitmapHandler Handler;
    {
        const std::lock_guard Lock(State().Mutex);
        Handler = State().Handler;
    }
    if (!Handler)
        return;
    const TLedBitmap Bitmap = TGridCtrlLib::GetCurrentGridBitmap();
    if (Bitmap.IsNull())
        throw EGridTableError(QStringLiteral("The picture of the table cannot be made."));
    Handler(Bitmap, Left, Top, A, B);
}

} // namespace

bool TGridCtrlLib::Available()
{
    // The table layer is built into the program; nothing is loaded at run time.
    return true;
}

void TGridCtrlLib::SetBitmapHandler(TGridBitmapHandler Handler, const void* Instance)
{
    const std::lock_guard Lock(State().Mutex);
    State().Handler = std::move(Handler);
    State().Instance = Instance;
}

void TGridCtrlLib::ReleaseBitmapHandler(const void* Instance)
{
    const std::lock_guard Lock(State().Mutex);
    if (State().Instance != Instance)
        return;
    State().Handler = nullptr;
    State().Instance = nullptr;
}

bool TGridCtrlLib::ShowGridDialog(const QString& TableFile, const QString& LanguageFile, quint8 ColorMode, bool Flag,
                                  int TotalWidth)
{
    // One edit at a time: a request made while one runs (from the handler,
    // or from events processed while the editor is open) shows nothing and
    // answers true, as the running edit stands for it.
    if (State().Busy.exchange(true))
        return true;
    struct TBusyReset
    {
        ~TBusyReset() { State().Busy = false; }
    } BusyReset;

    const std::shared_ptr<ITableEditor> Editor = ITableEditor::Installed();
    if (!Editor || TableFile.isEmpty())
        return false;

    TGridTable Table;
    const QFileInfo Info(TableFile);
    if (Info.exists() && (Info.isDir() || Info.size() > 0))
        Table.LoadFromFile(TableFile);

    const TTableEditRequest Request{TableFile, LanguageFile, ColorMode, Flag, TotalWidth};
    if (!Editor->EditTable(Table, Request))
        return false;

    Table.SaveToFile(TableFile);
    {
        const std::lock_guard Lock(State().Mutex);
        State().CurrentTable = Table;
    }
    DeliverPicture(0, 0, 0, 0);
    return true;
}

TLedBitmap TGridCtrlLib::GetCurrentGridBitmap()
{
    std::optional<TGridTable> Table;
    {
        const std::lock_guard Lock(State().Mutex);
        Table = State().CurrentTable;
    }
    return Table ? TGridTableRenderer::Render(*Table) : TLedBitmap();
}
