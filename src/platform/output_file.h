// A tool's output: written to a work file beside its target, and renamed when it is whole.
//
// A reader sees the old file or the new one, never half of either. An output that is not committed disappears with its
// object, or with the process when a signal ends that. A symbolic link is followed and an old file's permissions are
// kept. A target that is no regular file is never replaced or removed: it is written to at the commit.
#pragma once

#include <string>
#include <string_view>

#include "platform/file.h"

namespace qrx {

enum class OutputKind {
    Product,  // made from sources: after a failure an old one is removed, so that no build takes it for the new
    Library,  // may hold the only copy: an old one survives any failure, and the new one is synced before the rename
    Copy,     // an old one survives any failure
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The caller has made sure that the target is none of its inputs.
    SystemError open(std::string_view target, OutputKind kind);

    bool isOpen() const { return !workPath_.empty(); }

    // The work file, which can be read back and sought in whatever the target is.
    File& file() { return file_; }

    // Its name, for a library that opens files itself. Such a library must have closed it before the commit.
    const std::string& workPath() const { return workPath_; }

    // Puts the work file in the target's place. A failure discards the output.
    SystemError commit();

    // The same, but a work file that is whole and only could not be renamed is left for the user, and `keptPath` set.
    SystemError commitOrKeep(std::string& keptPath);

    // Gives the output up as failed. Does nothing when none is open.
    void discard();

    // Gives the output up and leaves an old target as it is: for a target that has turned out to be an input.
    void discardSparingTarget();

    // Gives the output up, but leaves the work file for the user and an old target as it is.
    void abandon();

    // Discards every open output. Safe in a signal handler; the process must then end.
    static void discardAllInSignal();

private:
    SystemError finishWorkFile();
    SystemError replaceTarget();
    SystemError copyToTarget();
    void removeFiles() const;

    File file_;
    std::string target_;
    std::string workPath_;
    OutputKind kind_ = OutputKind::Product;
    bool special_ = false;        // the target is a device or a pipe
    OutputFile* next_ = nullptr;  // in the list of open outputs
};

// Removes what an earlier run left under a product's name, for a run that fails before it opens its output.
void output_removeStale(std::string_view target);

}  // namespace qrx
