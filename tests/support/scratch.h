// What a test needs to run code that works on files, reads the environment or prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/streams.h"

namespace qrx::test {

// An empty folder that is the current directory while the object lives, and is removed with it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

    // The files below it, by relative path, sorted.
    std::vector<std::string> files() const;

private:
    std::string previous_;
    std::string path_;
};

// Makes the file, and the folders that lead to it.
void writeFile(const std::string& path, std::string_view contents);

// Empty when there is no such file.
std::string readFile(const std::string& path);

// Sets an environment variable while the object lives.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Collects, in order, what is written to both standard streams while the object lives.
class CapturedOutput {
public:
    // The error stream may pass for a terminal, where the progress of long commands is shown.
    explicit CapturedOutput(StreamKind errors = StreamKind::Other);
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // What has been written since the last call.
    std::string take();

private:
    StringSink sink_;
};

struct Outcome {
    int status = 0;
    std::string output;
};

using Program = int (*)(Arguments);

// Runs a program's main in this process. The words are those after its name.
Outcome runProgram(Program program, const std::vector<std::string>& words);

}  // namespace qrx::test
