#include "kez/commands/file_commands.h"

#include <algorithm>
#include <vector>

#include "kez/commands/editor_messages.h"
#include "kez/commands/reports.h"
#include "kez/commands/search.h"
#include "kez/support/progress.h"
#include "kez/support/terminal.h"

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

CondValue copyBytes(DesignFile& design, FsFile& copy) {
    std::vector<u8> buffer(kCopyBufferSize);
    CondValue status = kSuccess;
    ProgressBar bar = progress_start(design.size);
    for (u32 copied = 0; status.ok() && copied < design.size;) {
        const std::span<u8> piece = std::span(buffer).first(std::min<size_t>(buffer.size(), design.size - copied));
        status = designFile_readBytes(design, copied, piece);
        if (status.ok()) status = fs_fileWrite(copy, piece);
        copied += static_cast<u32>(piece.size());
        progress_update(bar, copied);
    }
    progress_end(bar);
    return status;
}

// The room is taken before the first byte is written, so that a full disk leaves an earlier backup as it was.
CondValue fillBackup(DesignFile& design, FsFile& backup) {
    CondValue status = fs_fileSetEnd(backup, design.size);
    if (status.ok()) status = copyBytes(design, backup);
    if (status.ok()) status = fs_fileSync(backup);
    return status.ok() ? fs_fileClose(backup) : status;
}

}  // namespace

bool kez_mayUseAs(const Editor& editor, const FsSpec& spec, FileRole role) {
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
    FsFile backup{.spec = updating ? *file.backup : fs_specApplyDefaults(file.spec, name, ".bak")};
    if (!kez_mayUseAs(editor, backup.spec, FileRole::Backup)) return;
    const bool exists = fs_specExists(backup.spec);
    if (updating) {
        term_output(kKez<"BAKUPDATE">);
    } else {
        file.backup.reset();
        const Message<"s"> notice = exists ? kKez<"BAKOVERWRITE"> : kKez<"BAKCREATE">;
        kez_printPath(kBackupIndent, msgFac_format(notice, fs_fileGetPath(backup)));
    }
    if (const CondValue status = exists ? fs_fileOpen(backup) : fs_fileCreate(backup); !status.ok()) {
        msgFac_signal(status);
        return;
    }
    file.backup = backup.spec;
    if (checkWritten(editor, fillBackup(file.design, backup)) && term_options().has(Option::Summary)) {
        term_output(kKez<"BAKCOMPLETE">);
        term_outputLine("");
    }
}

void cmd_openJournal(Editor& editor, std::string_view name) {
    const FsSpec spec = fs_specApplyDefaults(editor.file->spec, name, ".jnl");
    if (!kez_mayUseAs(editor, spec, FileRole::Journal)) return;
    if (const CondValue status = term_openJournal(spec); !status.ok()) {
        msgFac_signal(status);
    }
}

void cmd_openOutput(Editor& editor, OpenMode mode, std::string_view name) {
    DesignFile& source = editor.file->design;
    const FsSpec spec = fs_specApplyDefaults(editor.file->spec, name, ".ext");
    if (!kez_mayUseAs(editor, spec, FileRole::Output)) return;
    const bool creating = mode == OpenMode::Create;
    if (creating) cmd_close(editor);
    Outcome<OutputFile> opened = creating ? cmd_createOutputFile(source, spec) : cmd_appendOutputFile(source, spec);
    if (!opened.ok()) {
        msgFac_signal(opened.status);
        return;
    }
    cmd_close(editor);
    OutputFile& output = opened.value;
    if (creating && !(checkWritten(editor, cmd_writeOutputHeader(output, source)) &&
                      checkWritten(editor, cmd_flushOutputFile(output)))) {
        return;
    }
    editor.output = std::move(output);
    kez_printPath(kOutputIndent, text_format("Created Output file <%s>", fs_specFullPath(spec)));
}

void cmd_write(Editor& editor, const Selection& selection) {
    if (!editor.output) {
        msgFac_signal(kKez<"EXTNOTOPEN">);
        return;
    }
    Tally written(kKez<"WRITTEN">, kKez<"WRITETOTAL">);
    const CondValue ending = search_forEach(*editor.file, selection, Purpose::Look, [&](const ElementContext& element) {
        if (element.isEndOfDesign()) return kSuccess;
        const CondValue status = cmd_writeOutputElement(*editor.output, element);
        if (status.ok()) {
            written.add(element.number());
        } else if (status != kFs<"EOF">) {
            editor.writeFailed = true;
        }
        return status;
    });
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
