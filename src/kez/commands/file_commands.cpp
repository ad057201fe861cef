#include "kez/commands/file_commands.h"

#include <algorithm>
#include <vector>

#include "kez/commands/editor_messages.h"
#include "kez/commands/reports.h"
#include "kez/commands/search.h"
#include "kez/support/progress.h"
#include "kez/support/terminal.h"
#include "platform/output_file.h"

namespace qrx::kez {
namespace {

constexpr size_t kBackupIndent = 16;
constexpr size_t kOutputIndent = 20;
constexpr size_t kCopyBufferSize = 65536;

std::optional<std::string> pathInRole(const Editor& editor, FileRole role) {
    switch (role) {
    case FileRole::Design: return fs_specPath(editor.file->spec);
    case FileRole::Backup: return editor.file->backup ? std::optional(fs_specPath(*editor.file->backup)) : std::nullopt;
    case FileRole::Journal: return term_journalName();
    case FileRole::Output: break;
    }
    return cmd_outputName(editor);
}

// False, after a report, when the status is a failure.
bool checkWritten(Editor& editor, CondValue status) {
    if (!status.ok()) {
        editor.writeFailed = true;
        kez_reportWriteFailure(status);
    }
    return status.ok();
}

CondValue statusOf(SystemError error) { return fs_statusFromErrno(error.number); }

CondValue copyBytes(DesignFile& design, File& copy) {
    std::vector<u8> buffer(kCopyBufferSize);
    CondValue status = kSuccess;
    ProgressBar bar = progress_start(design.size);
    for (u32 copied = 0; status.ok() && copied < design.size;) {
        const std::span<u8> piece = std::span(buffer).first(std::min<size_t>(buffer.size(), design.size - copied));
        status = designFile_readBytes(design, copied, piece);
        if (status.ok()) status = statusOf(copy.write(piece).error);
        copied += static_cast<u32>(piece.size());
        progress_update(bar, copied);
    }
    progress_end(bar);
    return status;
}

// The copy gets its name only when it is whole and on the disk. No failure costs an earlier backup, or leaves something
// that could be taken for one.
CondValue writeBackup(DesignFile& design, const FsSpec& spec) {
    qrx::OutputFile copy;
    CondValue status = statusOf(copy.open(fs_specPath(spec), OutputKind::Library));
    if (status.ok()) status = copyBytes(design, copy.file());
    return status.ok() ? statusOf(copy.commit()) : status;
}

// A backup or a journal takes the place of the file of its name, which must not be one that another editor is writing.
CondValue checkNotHeld(const FsSpec& spec) {
    FsFile target{.spec = spec};
    if (!fs_specExists(spec) || !fs_fileOpen(target).ok()) return kSuccess;
    const CondValue held = fs_fileHoldForWriting(target);
    static_cast<void>(fs_fileClose(target));  // it was opened only to ask, and nothing was written to it
    return held;
}

// Both answer none after a report.
std::optional<OutputFile> createOutput(Editor& editor, const FsSpec& spec) {
    cmd_close(editor);
    Outcome<OutputFile> created = cmd_createOutputFile(editor.file->design, spec);
    return checkWritten(editor, created.status) ? std::optional(std::move(created.value)) : std::nullopt;
}

// A file that is refused leaves the open one open. The open one is whole on the disk between commands, so it is
// closed first when it is the file to append to, which it would otherwise keep away as it keeps every other writer.
std::optional<OutputFile> appendToOutput(Editor& editor, const FsSpec& spec) {
    if (editor.output && fs_specSameFile(spec, editor.output->block.file.spec)) cmd_close(editor);
    Outcome<OutputFile> opened = cmd_appendOutputFile(editor.file->design, spec);
    if (opened.value.recovery == Recovery::Undone) msgFac_signal(kKez<"UNDONE">, fs_specFullPath(spec));
    if (!checkWritten(editor, opened.status)) return std::nullopt;
    cmd_close(editor);
    return std::move(opened.value);
}

}  // namespace

bool kez_mayUseAs(const Editor& editor, const FsSpec& spec, FileRole role) {
    if (rollback_isRollbackName(fs_specPath(spec))) {
        msgFac_signal(kKez<"ROLLBACKNAME">);
        return false;
    }
    for (const FileRole other : {FileRole::Design, FileRole::Backup, FileRole::Journal, FileRole::Output}) {
        const std::optional<std::string> path = other == role ? std::nullopt : pathInRole(editor, other);
        if (path && fs_specSameFile(spec, fs_specSplit(*path))) {
            msgFac_signal(kFs<"DUPNAME">);
            return false;
        }
    }
    return true;
}

void cmd_backup(Editor& editor, std::string_view name) {
    EditedFile& file = *editor.file;
    const bool updating = name.empty() && file.backup;
    const FsSpec spec = updating ? *file.backup : fs_specApplyDefaults(file.spec, name, ".bak");
    if (!kez_mayUseAs(editor, spec, FileRole::Backup) || !checkWritten(editor, checkNotHeld(spec))) return;
    if (updating) {
        term_output(kKez<"BAKUPDATE">);
    } else {
        file.backup.reset();
        const Message<"s"> notice = fs_specExists(spec) ? kKez<"BAKOVERWRITE"> : kKez<"BAKCREATE">;
        kez_printPath(kBackupIndent, msgFac_format(notice, fs_specFullPath(spec)));
    }
    if (!checkWritten(editor, writeBackup(file.design, spec))) return;
    file.backup = spec;
    if (term_options().has(Option::Summary)) {
        term_output(kKez<"BAKCOMPLETE">);
        term_outputLine("");
    }
}

void cmd_openJournal(Editor& editor, std::string_view name) {
    const FsSpec spec = fs_specApplyDefaults(editor.file->spec, name, ".jnl");
    if (kez_mayUseAs(editor, spec, FileRole::Journal) && checkWritten(editor, checkNotHeld(spec))) {
        checkWritten(editor, term_openJournal(spec));
    }
}

void cmd_openOutput(Editor& editor, OpenMode mode, std::string_view name) {
    const FsSpec spec = fs_specApplyDefaults(editor.file->spec, name, ".ext");
    if (!kez_mayUseAs(editor, spec, FileRole::Output)) return;
    if (auto output = mode == OpenMode::Create ? createOutput(editor, spec) : appendToOutput(editor, spec)) {
        editor.output = std::move(output);
        kez_printPath(kOutputIndent, text_format("Created Output file <%s>", fs_specFullPath(spec)));
    }
}

void cmd_write(Editor& editor, const Selection& selection) {
    if (!editor.output) {
        msgFac_signal(kKez<"EXTNOTOPEN">);
        return;
    }
    Tally written(kKez<"WRITTEN">, kKez<"WRITETOTAL">);
    CondValue failure = kSuccess;  // to store: the command leaves the file as it found it
    const CondValue ending = search_forEach(*editor.file, selection, Purpose::Look, [&](const ElementContext& element) {
        if (element.isEndOfDesign()) return kSuccess;
        const CondValue status = cmd_writeOutputElement(*editor.output, element);
        if (status.ok()) {
            written.add(element.number());
        } else if (status != kFs<"EOF">) {
            failure = status;
        }
        return status;
    });
    if (!failure.ok()) {
        cmd_undoOutputFile(*editor.output);
        checkWritten(editor, failure);
        return;
    }
    if (checkWritten(editor, cmd_flushOutputFile(*editor.output))) {
        search_end(*editor.file, ending);
        written.printTotalApart();
    }
}

void cmd_close(Editor& editor) {
    if (editor.output) {
        checkWritten(editor, cmd_closeOutputFile(*editor.output));
        editor.output.reset();
    }
}

std::optional<std::string> cmd_outputName(const Editor& editor) {
    return editor.output ? std::optional(fs_fileGetPath(editor.output->block.file)) : std::nullopt;
}

}  // namespace qrx::kez
