/*
 * Changes state that belongs to the whole process, namely the current directory, the environment
 * and the standard streams, and puts it back in destructors. Objects of one kind must therefore
 * end in the reverse order of their making. runProgram holds a CapturedOutput around the call and
 * returns what it collected with the status.
 */
#include "support/scratch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "platform/process.h"

namespace qrx::test {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path()), path_(fs::temp_directory_path() / "qrx-test-XXXXXX") {
    // mkdtemp writes the name it chose over the X's, in path_ itself.
    if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make " + path_);
    // Links are resolved, so that path() agrees with what the system reports as the current
    // directory.
    path_ = fs::canonical(path_);
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Goes back before the folder is removed. Errors are dropped, because a throw from a
    // destructor would end the process.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_)) {
        if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(path_));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeFile(const std::string& path, std::string_view contents) {
    // A bare file name has an empty parent path; made absolute, it has the current directory.
    fs::create_directories(fs::absolute(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush brings a failed write to light here, where it can still be tested.
    if (!(file << contents << std::flush)) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

ScopedVariable::ScopedVariable(std::string name, const std::string& value)
    : name_(std::move(name)), previous_(process_variable(name_)) {
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    // A variable that was unset is removed again, not left behind as an empty one.
    if (previous_) {
        setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

CapturedOutput::CapturedOutput(StreamKind errors) {
    stream_out().divert(&sink_);
    stream_err().divert(&sink_, errors);
}

CapturedOutput::~CapturedOutput() {
    stream_out().divert(nullptr);
    stream_err().divert(nullptr);
}

std::string CapturedOutput::take() { return std::exchange(sink_.text, {}); }

Outcome runProgram(Program program, const std::vector<std::string>& words) {
    // The pointers lead into the caller's words, and "program" stands where a program's own name
    // would.
    std::vector<const char*> arguments{"program"};
    for (const std::string& word : words) arguments.push_back(word.c_str());
    CapturedOutput output;
    const int status = program(arguments);
    return {status, output.take()};
}

}  // namespace qrx::test
