// Opening and replacing files that someone else may have put in the way: a
// FIFO, a folder or a device where a level file is expected, a link, a second
// program saving at the same moment, a full disk or a file-size limit. These
// need POSIX calls (open flags, fstat, mkstemp, fsync, rename) that standard
// C I/O does not offer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// How a read or a write of a file ended; FILE_DONE is success.
enum FileOutcome : uint8_t {
    FILE_DONE,
    FILE_MISSING,
    FILE_NOT_REGULAR,
    FILE_DAMAGED,
    FILE_NO_PERMISSION,
    FILE_READ_ONLY,
    FILE_DISK_FULL,
    FILE_TOO_LARGE,
    FILE_TOO_MANY_LINKS,
    FILE_IO_ERROR,
    FILE_FAILED,
};

// A few words on the outcome for a person: "disk full", "damaged file".
const char* file_outcome_reason(FileOutcome outcome);

// Opens `path` for binary reading only when it is a regular file (after
// following links). A FIFO, a folder or a device is refused without waiting
// for a writer. nullptr on failure, with the reason in *outcome when given.
std::FILE* open_regular_file(const char* path, FileOutcome* outcome = nullptr);

// Replaces the file at `path` by exactly `length` bytes, or leaves it as it
// was. A link at `path` is followed to its final target, which is replaced
// while the link stays a link. The bytes go to a fresh temporary file in the
// target's folder, created exclusively (so two savers never share one), with
// the target's permissions, flushed to the disk and then renamed over the
// target. A target that exists but is no regular file is left alone.
// FILE_DONE on success; on any failure the temporary file is removed.
FileOutcome replace_file(const char* path, const uint8_t* data, size_t length);

// The suffix of the copy that replace_file_keeping_previous keeps.
constexpr const char* KEPT_SUFFIX = "~";

// As replace_file, and an existing target (a link's final target, not the
// link) is kept first as the same name with "~" added, in the same folder,
// itself replaced whole the same safe way. kept[kept_capacity] then holds
// that copy's path, or "" when there was no file to keep. When the copy
// cannot be made, nothing is replaced and the reason is returned.
FileOutcome replace_file_keeping_previous(const char* path, const uint8_t* data, size_t length,
                                          char* kept, size_t kept_capacity);
