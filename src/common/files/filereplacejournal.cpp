#include "common/files/filereplacejournal.h"

#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

thread_local TFileReplaceJournal* CurrentJournal = nullptr;

// Renames AFrom to ATo; false when that fails, with the system's reason in
// AReason (when given).
bool RenameFile(const QString& AFrom, const QString& ATo, QString* AReason = nullptr)
{
    std::error_code Code;
    std::filesystem::rename(std::filesystem::path(AFrom.toStdU16String()),
                            std::filesystem::path(ATo.toStdU16String()), Code);
    if (Code && AReason)
        *AReason = QString::fromLocal8Bit(Code.message());
    return !Code;
}

} // namespace

TFileReplaceJournal::TFileReplaceJournal()
    : FOuter(CurrentJournal)
{
    CurrentJournal = this;
}

TFileReplaceJournal::~TFileReplaceJournal()
{
    if (!FDone)
        Rollback();
    CurrentJournal = FOuter;
}

TFileReplaceJournal* TFileReplaceJournal::Current()
{
    return CurrentJournal;
}

bool TFileReplaceJournal::KeepAside(const QString& ATarget, TChange AChange, QString* AReason)
{
    const QString Target = QFileInfo(ATarget).absoluteFilePath();
    FReplacing.clear();
    if (FTargets.contains(Target)) {
        // The old file is kept already. This journal's own newer one goes
        // when it is removed; a rename replaces it at once, and a rename that
        // fails leaves it.
        if (AChange == TChange::Replace)
            return true;
        QFile Newer(Target);
        if (!Newer.exists() || Newer.remove())
            return true;
        if (AReason)
            *AReason = Newer.errorString();
        return false;
    }
    TEntry Entry{Target, QString()};
    // A link to nothing is put aside too, as the link it is.
    if (TSafeFileWriter::NameTaken(Target)) {
        Entry.Kept = TSafeFileWriter::OldSiblingName(Target);
        if (!RenameFile(Target, Entry.Kept, AReason))
            return false;
    }
    FEntries.push_back(Entry);
    FTargets.insert(Target);
    if (AChange == TChange::Replace)
        FReplacing = Target;
    return true;
}

bool TFileReplaceJournal::PutBack(const QString& ATarget, QString* AKept)
{
    const QString Target = QFileInfo(ATarget).absoluteFilePath();
    // Nothing was kept aside for this rename: the target holds what it held.
    if (FReplacing.isEmpty() || FReplacing != Target || FEntries.empty() || FEntries.back().Target != Target)
        return true;
    FReplacing.clear();
    TEntry& Entry = FEntries.back();
    bool Restored = Entry.Kept.isEmpty();
    if (!Restored) {
        try {
            TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Restore, Target);
            Restored = RenameFile(Entry.Kept, Target);
        } catch (const EFileWriteError&) {
            // As a folder that no longer takes changes.
        }
    }
    if (!Restored) {
        Entry.Stranded = true;
        if (AKept)
            *AKept = Entry.Kept;
        return false;
    }
    FTargets.remove(Target);
    FEntries.pop_back();
    return true;
}

void TFileReplaceJournal::NoteNew(const QString& ATarget)
{
    const QString Target = QFileInfo(ATarget).absoluteFilePath();
    // Already the journal's: undoing it puts back what it had at first.
    if (FTargets.contains(Target))
        return;
    FEntries.push_back(TEntry{Target, QString()});
    FTargets.insert(Target);
}

void TFileReplaceJournal::Forget(const QString& ATarget)
{
    const QString Target = QFileInfo(ATarget).absoluteFilePath();
    if (!FTargets.remove(Target))
        return;
    const auto Found = std::find_if(FEntries.begin(), FEntries.end(),
                                    [&](const TEntry& Entry) { return Entry.Target == Target; });
    if (Found == FEntries.end())
        return;
    if (!Found->Kept.isEmpty() && !Found->Stranded)
        QFile::remove(Found->Kept);
    FEntries.erase(Found);
    FReplacing.clear();
}

QStringList TFileReplaceJournal::Commit()
{
    QStringList Left;
    if (FDone)
        return Left;
    FDone = true;
    for (TEntry& Entry : FEntries) {
        if (FOuter && !FOuter->FTargets.contains(Entry.Target)) {
            FOuter->FEntries.push_back(Entry);
            FOuter->FTargets.insert(Entry.Target);
            continue;
        }
        if (Entry.Kept.isEmpty())
            continue;
        // An old file whose replacement never took its name is all the
        // target had: it stays.
        if (Entry.Stranded || (!QFile::remove(Entry.Kept) && QFileInfo::exists(Entry.Kept)))
            Left << Entry.Kept;
    }
    FEntries.clear();
    FTargets.clear();
    FReplacing.clear();
    return Left;
}

std::vector<TFileReplaceJournal::TNotRestored> TFileReplaceJournal::Rollback()
{
    std::vector<TNotRestored> Failed;
    if (FDone)
        return Failed;
    FDone = true;
    for (auto It = FEntries.rbegin(); It != FEntries.rend(); ++It) {
        bool Restored = false;
        try {
            TSafeFileWriter::CheckFailurePoint(TSafeFileWriter::TStep::Restore, It->Target);
            QFile::remove(It->Target);
            Restored = It->Kept.isEmpty() ? !QFileInfo::exists(It->Target) : RenameFile(It->Kept, It->Target);
        } catch (const EFileWriteError&) {
            // As a folder that no longer takes changes: nothing is undone.
        }
        if (!Restored)
            Failed.insert(Failed.begin(), {It->Target, It->Kept});
    }
    FEntries.clear();
    FTargets.clear();
    FReplacing.clear();
    return Failed;
}

std::vector<TFileReplaceJournal::TNotRestored> TFileReplaceJournal::Stranded() const
{
    std::vector<TNotRestored> Left;
    for (const TEntry& Entry : FEntries)
        if (Entry.Stranded)
            Left.push_back({Entry.Target, Entry.Kept});
    return Left;
}

QStringList TFileReplaceJournal::NotRestoredLines(const std::vector<TNotRestored>& AFiles)
{
    QStringList Lines;
    for (const TNotRestored& File : AFiles) {
        const QString Target = QDir::toNativeSeparators(File.Target);
        Lines << (File.Kept.isEmpty()
                      ? GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileNewNotRemoved"),
                                                          QStringLiteral("%s（新文件未能删除）"), {Target})
                      : GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileKeptAs"),
                                                          QStringLiteral("%s（原来的文件保存为 %s）"),
                                                          {Target, QDir::toNativeSeparators(File.Kept)}));
    }
    return Lines;
}
