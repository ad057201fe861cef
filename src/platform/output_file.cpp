/*
 * Output goes to a work file that commit renames over the target or, for a special target, copies
 * into it. Open outputs form a list that the signal handler walks to remove their files, so the
 * list changes only while signals are held. A workPath_ that is not empty marks an output as open,
 * and abandon both clears it and takes the output off the list.
 */
#include "platform/output_file.h"

#include <unistd.h>

#include <array>

#include "platform/signals.h"

namespace qrx {

namespace {

constexpr std::string_view kWorkStem = ".qrx-";
constexpr size_t kCopyBlock = 16384;

// Changed only while signals are held, since their handlers walk it.
OutputFile* openOutputs = nullptr;

}  // namespace

SystemError OutputFile::open(std::string_view target, OutputKind kind) {
    discard();
    const bool exists = path_exists(target);
    if (!exists && errno != ENOENT) return SystemError::last();
    // A missing path that ends in a separator names no file that could be created.
    if (path_fileName(path_native(target)).empty() && !exists) return {ENOENT};
    if (path_isDirectory(target)) return {EISDIR};
    if (exists && !path_allows(target, Access::Write)) return SystemError::last();

    kind_ = kind;
    special_ = exists && !path_isRegularFile(target);
    // Following links first lets the rename replace the file at the end of the chain and not the
    // link. The work file lies beside it because a rename cannot cross file systems.
    target_ = special_ ? path_native(target) : path_followLinks(target);
    const std::string stem = path_join(special_ ? path_temporaryDirectory() : path_directory(target_), kWorkStem);

    signal_beforeTermination(discardAllInSignal);
    // Held from before the work file exists until it is listed, so that no handler misses it.
    const SignalsHeld held;
    if (SystemError error = file_.openUnique(stem, workPath_)) {
        removeFiles();
        return error;
    }
    next_ = openOutputs;
    openOutputs = this;

    // Not every file system has permissions, and one that has none must still be written to.
    if (exists && !special_) static_cast<void>(file_.copyPermissionsFrom(target_));
    return {};
}

SystemError OutputFile::commit() {
    if (!isOpen()) return {EBADF};
    const SystemError error = special_ ? copyToTarget() : replaceTarget();
    // Does nothing after a successful rename, which has abandoned the output already; after a copy
    // it removes the work file.
    discard();
    return error;
}

SystemError OutputFile::commitOrKeep(std::string& keptPath) {
    if (!isOpen() || special_) return commit();
    // Finished separately, to tell a work file that is not whole, which is discarded, from one
    // that merely could not be renamed.
    SystemError error = finishWorkFile();
    if (!error) {
        error = replaceTarget();
        // Must come before abandon, which clears workPath_.
        if (error) keptPath = workPath_;
        abandon();
    }
    discard();
    return error;
}

SystemError OutputFile::finishWorkFile() {
    if (kind_ == OutputKind::Library && file_.isOpen()) {
        if (SystemError error = file_.sync()) return error;
    }
    return file_.close();
}

SystemError OutputFile::replaceTarget() {
    if (SystemError error = finishWorkFile()) return error;

    // A signal between the rename and abandon would find the output still listed and, for a
    // product, remove the new target.
    const SignalsHeld held;
    if (SystemError error = path_rename(workPath_, target_)) return error;
    abandon();
    return {};
}

SystemError OutputFile::copyToTarget() {
    File target;
    if (SystemError error = target.open(target_, OpenMode::Write)) return error;
    std::array<u8, kCopyBlock> block{};
    // A short block marks the end: 40000 bytes go as 16384, 16384 and 7232.
    for (u64 offset = 0;; offset += block.size()) {
        const Transfer got = file_.readAt(offset, block);
        if (got.error) return got.error;
        if (SystemError error = target.write(std::span(block).first(got.count)).error) return error;
        if (got.count < block.size()) return target.close();
    }
}

void OutputFile::discard() {
    if (!isOpen()) return;
    removeFiles();
    abandon();
}

void OutputFile::discardSparingTarget() {
    // removeFiles removes a target only for a Product.
    kind_ = OutputKind::Copy;
    discard();
}

void OutputFile::abandon() {
    if (!isOpen()) return;
    const SignalsHeld held;
    // Walks the links themselves, so the head of the list needs no case of its own.
    OutputFile** link = &openOutputs;
    while (*link != this) link = &(*link)->next_;
    *link = next_;
    workPath_.clear();
    file_ = File();
}

// Also runs inside a signal handler, so it must keep to calls that are allowed there, as unlink
// is.
void OutputFile::removeFiles() const {
    ::unlink(workPath_.c_str());
    if (kind_ == OutputKind::Product && !special_) ::unlink(target_.c_str());
}

void OutputFile::discardAllInSignal() {
    for (const OutputFile* output = openOutputs; output; output = output->next_) output->removeFiles();
}

void output_removeStale(std::string_view target) {
    if (path_isRegularFile(target) && path_allows(target, Access::Write)) {
        // The file at the end of the links goes; the links stay.
        static_cast<void>(path_remove(path_followLinks(target)));
    }
}

}  // namespace qrx
