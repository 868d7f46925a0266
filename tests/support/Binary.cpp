/*
 * Runs a program as a child process with its output sent to files, then hands back its exit status
 * and text. runScript saves the script in a TempDir and calls runGame, which puts TH_BINARY in
 * front of the arguments and calls runProgram; that one spawns, waits and only then reads the
 * files. A test that must act while the game runs calls spawnGame and waitGame itself.
 */
#include "support/Binary.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp writes the real name over the six X's in place, so it needs a writable string, and
    // path_ is taken from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "th-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const std::string p = file(name);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

int spawnProgram(const std::vector<std::string>& args, const std::string& stdoutFile, const std::string& stderrFile) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    // These pointers lead into the strings of all, so all must not change before execvp; the
    // closing null ends the list.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(stdoutFile.c_str(), "w", stdout) || !std::freopen(stderrFile.c_str(), "w", stderr)) _exit(127);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    return int(pid);
}

int spawnGame(const std::vector<std::string>& args, const std::string& stdoutFile, const std::string& stderrFile) {
    std::vector<std::string> all{TH_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return spawnProgram(all, stdoutFile, stderrFile);
}

int waitGame(int pid) {
    int st = 0;
    if (::waitpid(pid_t(pid), &st, 0) < 0) return -1;
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    // A child killed by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

RunResult runProgram(const std::vector<std::string>& argv) {
    TempDir io;
    RunResult r;
    r.status = waitGame(spawnProgram(argv, io.file("out"), io.file("err")));
    r.out = readText(io.file("out"));
    r.err = readText(io.file("err"));
    return r;
}

RunResult runGame(const std::vector<std::string>& args) {
    std::vector<std::string> all{TH_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(all);
}

RunResult runScript(const TempDir& dir, const std::string& script, const std::string& dataDir,
                    std::vector<std::string> extra) {
    const std::string file = dir.write("script.txt", script);
    std::vector<std::string> args{"--headless", "--script", file, "--data-dir", dataDir};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args);
}

} // namespace testing_support
