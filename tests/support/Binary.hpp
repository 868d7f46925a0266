#pragma once
// Runs the real game binary (TH_BINARY) for scenario tests, and gives each test a fresh
// temporary directory for --data-dir, scripts and log files.
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file in the directory and returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

std::string readText(const std::string& path); // empty when missing
bool exists(const std::string& path);

struct RunResult {
    int status = -1;       // exit status, or 128 + signal when killed
    std::string out, err;  // standard output and standard error
};

// Runs the binary with these arguments and waits for it.
RunResult runGame(const std::vector<std::string>& args);
// Runs any program (argv[0] found on PATH) and waits for it; the game's binary is TH_BINARY.
RunResult runProgram(const std::vector<std::string>& argv);
// Headless run of a script text against a data directory.
RunResult runScript(const TempDir& dir, const std::string& script, const std::string& dataDir,
                    std::vector<std::string> extra = {});

// Starts the binary without waiting (for signal tests); returns its process id.
int spawnGame(const std::vector<std::string>& args, const std::string& stdoutFile, const std::string& stderrFile);
int spawnProgram(const std::vector<std::string>& argv, const std::string& stdoutFile, const std::string& stderrFile);
int waitGame(int pid); // exit status, or 128 + signal

} // namespace testing_support
