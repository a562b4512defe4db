/*
 * Keeps one shared editor pointer in function-local statics behind a mutex. Installed returns a
 * copy of the pointer, so the caller's editor stays alive even if another is installed meanwhile.
 */
#include "render/tables/itableeditor.h"

#include <mutex>

namespace {

std::mutex& EditorMutex()
{
    static std::mutex Mutex;
    return Mutex;
}

std::shared_ptr<ITableEditor>& EditorSlot()
{
    static std::shared_ptr<ITableEditor> Editor;
    return Editor;
}

} // namespace

void ITableEditor::Install(std::shared_ptr<ITableEditor> Editor)
{
    const std::lock_guard Lock(EditorMutex());
    EditorSlot() = std::move(Editor);
}

std::shared_ptr<ITableEditor> ITableEditor::Installed()
{
    const std::lock_guard Lock(EditorMutex());
    return EditorSlot();
}
