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

// Writes, flushes and closes the temporary file; the caller removes it when
// this fails.
FileOutcome fill_temporary(int descriptor, mode_t mode, const uint8_t* data, size_t length) {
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
    return outcome;
}

// `name` + TEMPORARY_SUFFIX into temporary[PATH_MAX], created exclusively;
// the descriptor, or -1 with the reason in *outcome.
int create_temporary(const char* name, char* temporary, FileOutcome* outcome) {
    if (std::strlen(name) + std::strlen(TEMPORARY_SUFFIX) >= PATH_MAX) {
        *outcome = FILE_FAILED;
        return -1;
    }
    std::strcpy(temporary, name);
    std::strcat(temporary, TEMPORARY_SUFFIX);
    const int descriptor = mkostemp(temporary, O_CLOEXEC);
    *outcome = descriptor < 0 ? outcome_of_error(errno) : FILE_DONE;
    return descriptor;
}

// Copies the bytes of `source` into the open temporary file `descriptor`,
// flushed to the disk, and closes it.
FileOutcome copy_into(const char* source, int descriptor, mode_t mode) {
    fchmod(descriptor, mode);
    const int input = open(source, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    FileOutcome outcome = input < 0 ? outcome_of_error(errno) : FILE_DONE;
    uint8_t chunk[16384];
    while (outcome == FILE_DONE) {
        const ssize_t count = read(input, chunk, sizeof chunk);
        if (count <= 0) {
            outcome = count == 0 ? FILE_DONE : outcome_of_error(errno);
            break;
        }
        for (ssize_t done = 0; done < count && outcome == FILE_DONE;) {
            const ssize_t written =
                write(descriptor, chunk + done, static_cast<size_t>(count - done));
            outcome = written < 0 ? outcome_of_error(errno) : FILE_DONE;
            done += written < 0 ? 0 : written;
        }
    }
    if (input >= 0) {
        close(input);
    }
    if (outcome == FILE_DONE && fsync(descriptor) != 0) {
        outcome = outcome_of_error(errno);
    }
    if (close(descriptor) != 0 && outcome == FILE_DONE) {
        outcome = outcome_of_error(errno);
    }
    return outcome;
}

// The target's present bytes become `kept`, replaced whole by a rename like
// the target itself, so a backup is never half written either.
FileOutcome keep_copy(const char* target, const char* kept, mode_t mode) {
    char temporary[PATH_MAX];
    FileOutcome outcome = FILE_DONE;
    const int descriptor = create_temporary(kept, temporary, &outcome);
    if (descriptor < 0) {
        return outcome;
    }
    outcome = copy_into(target, descriptor, mode);
    if (outcome == FILE_DONE && rename(temporary, kept) != 0) {
        outcome = outcome_of_error(errno);
    }
    if (outcome != FILE_DONE) {
        unlink(temporary);
    }
    return outcome;
}

// Replaces `path` by the bytes; with `kept` given, an existing target is
// first copied to its own name with KEPT_SUFFIX, after the new bytes are safe
// on the disk and before they take the target's place.
FileOutcome replace(const char* path, const uint8_t* data, size_t length, char* kept,
                    size_t kept_capacity) {
    // Past a file-size limit (ulimit -f) the kernel would end the program
    // with SIGXFSZ; ignored, the write fails with EFBIG and the save with it.
    std::signal(SIGXFSZ, SIG_IGN);
    if (kept != nullptr && kept_capacity > 0) {
        kept[0] = '\0';
    }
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
    char backup[PATH_MAX];
    const bool keeping = kept != nullptr && exists;
    if (keeping && (std::snprintf(backup, sizeof backup, "%s%s", target, KEPT_SUFFIX) >=
                        static_cast<int>(sizeof backup) ||
                    std::strlen(backup) >= kept_capacity)) {
        return FILE_FAILED;
    }
    char temporary[PATH_MAX];
    FileOutcome outcome = FILE_DONE;
    const int descriptor = create_temporary(target, temporary, &outcome);
    if (descriptor < 0) {
        return outcome;
    }
    const mode_t mode = exists ? info.st_mode & PERMISSION_BITS : usual_new_file_mode();
    outcome = fill_temporary(descriptor, mode, data, length);
    if (outcome == FILE_DONE && keeping) {
        outcome = keep_copy(target, backup, mode);
    }
    if (outcome == FILE_DONE && rename(temporary, target) != 0) {
        outcome = outcome_of_error(errno);
    }
    if (outcome != FILE_DONE) {
        unlink(temporary);
        return outcome;
    }
    char folder[PATH_MAX];
    folder_of(target, folder);
    flush_folder(folder);
    if (keeping) {
        std::memcpy(kept, backup, std::strlen(backup) + 1);
    }
    return FILE_DONE;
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
    return replace(path, data, length, nullptr, 0);
}

FileOutcome replace_file_keeping_previous(const char* path, const uint8_t* data, size_t length,
                                          char* kept, size_t kept_capacity) {
    return replace(path, data, length, kept, kept_capacity);
}
