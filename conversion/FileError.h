// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Why the system refused a file, as the error it gave says, in terms a user can act on.

namespace vellaro {

enum class FileError {
    None,              ///< no reason known
    NotFound,          ///< nothing has that name
    FolderNotFound,    ///< the folder to create it in does not exist
    NotAFolder,        ///< a part of the path is a file, not a folder
    IsFolder,          ///< a folder has that name
    NotRegular,        ///< a FIFO, a device or a socket has that name
    AccessDenied,      ///< the system refuses access to it
    FolderNotWritable, ///< the system refuses to create a file in its folder
    ReadOnlyFile,      ///< the existing file is marked read-only
    InUse,             ///< another program holds it without sharing
    NameTooLong,       ///< a name, or the whole path, longer than the system allows
    LinkLoop,          ///< symbolic links that lead back to themselves
    NoSpace,           ///< no free space left on the disk
    NoInode,           ///< no free inode left on the disk
    QuotaExceeded,     ///< the user's disk quota is used up
    ReadOnlyDisk,      ///< the disk is mounted read-only
    TooManyOpenFiles,  ///< the process or the system has too many open files
    InputOutput,       ///< the disk failed to read or write
    OutOfMemory,       ///< the system lacks the memory to do it
    Other,             ///< any other refusal
};

} // namespace vellaro
