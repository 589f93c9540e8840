#include "safe_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own bound on links followed in one lookup.
constexpr int MAX_LINK_HOPS = 40;
constexpr const char* TEMPORARY_SUFFIX = ".saving-XXXXXX";
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr mode_t PERMISSION_BITS = 07777;

FileOutcome outcome_of_error(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FILE_MISSING;
    case EACCES:
    case EPERM:
        return FILE_NO_PERMISSION;
    case EROFS:
        return FILE_READ_ONLY;
    case ENOSPC:
    case EDQUOT:
        return FILE_DISK_FULL;
    case EFBIG:
        return FILE_TOO_LARGE;
    case ELOOP:
        return FILE_TOO_MANY_LINKS;
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return FILE_NOT_REGULAR;
    case EIO:
        return FILE_IO_ERROR;
    default:
        return FILE_FAILED;
    }
}

// Copies `text` into out[capacity]; false when it does not fit.
bool copy_path(char* out, size_t capacity, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= capacity) {
        return false;
    }
    std::memcpy(out, text, length + 1);
    return true;
}

// The folder part of `path` ("." for a bare name) into folder[PATH_MAX].
void folder_of(const char* path, char* folder) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        copy_path(folder, PATH_MAX, ".");
        return;
    }
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    std::memcpy(folder, path, length);
    folder[length] = '\0';
}

// Follows links from `path` to the file a write should replace (which may
// not exist yet), into target[PATH_MAX]; *info holds its lstat when it
// exists. A relative link is read from the folder the link sits in.
FileOutcome resolve_target(const char* path, char* target, struct stat* info, bool* exists) {
    if (!copy_path(target, PATH_MAX, path)) {
        return FILE_FAILED;
    }
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        if (lstat(target, info) != 0) {
            if (errno != ENOENT) {
                return outcome_of_error(errno);
            }
            *exists = false;
            return FILE_DONE;
        }
        if (!S_ISLNK(info->st_mode)) {
            *exists = true;
            return FILE_DONE;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(target, link, sizeof link - 1);
        if (length < 0 || static_cast<size_t>(length) >= sizeof link - 1) {
            return length < 0 ? outcome_of_error(errno) : FILE_FAILED;
        }
        link[length] = '\0';
        if (link[0] == '/') {
            copy_path(target, PATH_MAX, link);
            continue;
        }
        char folder[PATH_MAX];
        folder_of(target, folder);
        const size_t folder_length = std::strlen(folder);
        if (folder_length + 1 + static_cast<size_t>(length) >= PATH_MAX) {
            return FILE_FAILED;
        }
        folder[folder_length] = '/';
        std::memcpy(folder + folder_length + 1, link, static_cast<size_t>(length) + 1);
        copy_path(target, PATH_MAX, folder);
    }
    return FILE_TOO_MANY_LINKS;
}

mode_t usual_new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return NEW_FILE_MODE & ~mask;
}

// The rename is on the disk only once the folder is; a failure here no
// longer puts the new file at risk, so it is not reported.
void flush_folder(const char* folder) {
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// Writes, flushes and closes the temporary file, then renames it over the
// target; the caller removes the temporary file when this fails.
FileOutcome fill_and_rename(int descriptor, mode_t mode, const char* temporary, const char* target,
                            const uint8_t* data, size_t length) {
    // Some file systems keep no permissions; the save still goes ahead there.
    fchmod(descriptor, mode);
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const FileOutcome outcome = outcome_of_error(errno);
        close(descriptor);
        return outcome;
    }
    errno = 0;
    const bool written = std::fwrite(data, 1, length, file) == length && std::fflush(file) == 0 &&
                         fsync(fileno(file)) == 0;
    FileOutcome outcome = written ? FILE_DONE : outcome_of_error(errno);
    if (std::fclose(file) != 0 && outcome == FILE_DONE) {
        outcome = outcome_of_error(errno);
    }
    if (outcome == FILE_DONE && rename(temporary, target) != 0) {
        outcome = outcome_of_error(errno);
    }
    return outcome;
}

} // namespace

const char* file_outcome_reason(FileOutcome outcome) {
    switch (outcome) {
    case FILE_DONE:
        return "done";
    case FILE_MISSING:
        return "not found";
    case FILE_NOT_REGULAR:
        return "not a regular file";
    case FILE_DAMAGED:
        return "damaged file";
    case FILE_NO_PERMISSION:
        return "no permission";
    case FILE_READ_ONLY:
        return "read-only disk";
    case FILE_DISK_FULL:
        return "disk full";
    case FILE_TOO_LARGE:
        return "file too large";
    case FILE_TOO_MANY_LINKS:
        return "too many links";
    case FILE_IO_ERROR:
        return "disk error";
    default:
        return "error";
    }
}

std::FILE* open_regular_file(const char* path, FileOutcome* outcome) {
    FileOutcome ignored = FILE_DONE;
    FileOutcome* result = outcome != nullptr ? outcome : &ignored;
    // Checked before the open, so that no device is opened at all, and again
    // on the open file, which may have been swapped in between.
    struct stat info;
    if (stat(path, &info) != 0) {
        *result = outcome_of_error(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        *result = FILE_NOT_REGULAR;
        return nullptr;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for good.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        *result = outcome_of_error(errno);
        return nullptr;
    }
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        *result = FILE_NOT_REGULAR;
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                          ? nullptr
                          : fdopen(descriptor, "rb");
    if (file == nullptr) {
        close(descriptor);
        *result = FILE_FAILED;
        return nullptr;
    }
    *result = FILE_DONE;
    return file;
}

FileOutcome replace_file(const char* path, const uint8_t* data, size_t length) {
    // Past a file-size limit (ulimit -f) the kernel would end the program
    // with SIGXFSZ; ignored, the write fails with EFBIG and the save with it.
    std::signal(SIGXFSZ, SIG_IGN);
    char target[PATH_MAX];
    struct stat info;
    bool exists = false;
    const FileOutcome resolved = resolve_target(path, target, &info, &exists);
    if (resolved != FILE_DONE) {
        return resolved;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return FILE_NOT_REGULAR;
    }
    char folder[PATH_MAX];
    folder_of(target, folder);
    char temporary[PATH_MAX];
    if (std::strlen(target) + std::strlen(TEMPORARY_SUFFIX) >= sizeof temporary) {
        return FILE_FAILED;
    }
    std::strcpy(temporary, target);
    std::strcat(temporary, TEMPORARY_SUFFIX);
    const int descriptor = mkostemp(temporary, O_CLOEXEC);
    if (descriptor < 0) {
        return outcome_of_error(errno);
    }
    const mode_t mode = exists ? info.st_mode & PERMISSION_BITS : usual_new_file_mode();
    const FileOutcome outcome = fill_and_rename(descriptor, mode, temporary, target, data, length);
    if (outcome != FILE_DONE) {
        unlink(temporary);
        return outcome;
    }
    flush_folder(folder);
    return FILE_DONE;
}
