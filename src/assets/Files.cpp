#include "assets/Files.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Enough links to follow for any sane set-up; a loop ends here.
const int maxLinksFollowed = 40;

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

#ifndef _WIN32
// Under a limit on file sizes (ulimit -f) a write past it raises SIGXFSZ,
// which ends the game on the spot. Ignored while we write, the write fails
// instead, like one to a full disk, and the old file stays.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore = sigaction(SIGXFSZ, &ignore, &previous) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (restore) {
            sigaction(SIGXFSZ, &previous, nullptr);
        }
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction previous {};
    bool restore = false;
};
#endif

std::string errnoText() {
    return errno != 0 ? std::generic_category().message(errno) : "unknown error";
}

// The file a chain of links ends at (the path itself when it is no link).
std::optional<fs::path> linkTarget(fs::path path, std::string& failure) {
    for (int i = 0; i < maxLinksFollowed; ++i) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        const fs::path next = fs::read_symlink(path, error);
        if (error) {
            failure = error.message();
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    failure = "too many levels of links";
    return std::nullopt;
}

} // namespace

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::status(path, error));
}

bool isSomethingElseThanAFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status);
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    if (!isRegularFile(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string contents(limit, '\0');
    in.read(contents.data(), static_cast<std::streamsize>(limit));
    contents.resize(static_cast<std::size_t>(in.gcount()));
    return contents;
}

bool replaceFileContents(const std::string& path, const std::string& contents,
                         std::string& failure) {
    const std::optional<fs::path> target = linkTarget(path, failure);
    if (!target) {
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(*target, error);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        failure = "it is not a regular file";
        return false;
    }
    // Replacing a file needs only the folder's permission; a file the player
    // made read-only must stay as it is.
    if (exists && !std::ofstream(*target, std::ios::app)) {
        failure = "the file may not be written";
        return false;
    }
    const fs::path fresh = target->parent_path() / ("." + target->filename().string() + "." +
                                                    std::to_string(processId()) + ".new");
    {
#ifndef _WIN32
        const FileSizeSignalIgnored writesMayFail;
#endif
        errno = 0;
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        if (!out) {
            failure = "no new file can be made beside it (" + errnoText() + ")";
            return false;
        }
        out << contents;
        out.close();
        if (!out) {
            failure = "the new contents could not be written (" + errnoText() + ")";
            fs::remove(fresh, error);
            return false;
        }
    }
    if (exists) {
        fs::permissions(fresh, status.permissions(), error);
    }
    fs::rename(fresh, *target, error);
    if (error) {
        failure = error.message();
        fs::remove(fresh, error);
        return false;
    }
    return true;
}
