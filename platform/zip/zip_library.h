// The zip library, opened at the first archive instead of with the program.
//
// libzip loads the compression and crypto libraries in turn, which costs
// every start of the engine library a few milliseconds, while most runs
// (word lists and zudedevances over plain texts) never read an archive. Only
// zip_archive.cpp calls it, through the entries resolved here.
#pragma once

#include <zip.h>

namespace kn {

// The library's file name: its interface version, as linking would record it.
inline constexpr const char* kZipLibraryName = "libzip.so.4";

// Every libzip function the archive unit calls.
#define KN_ZIP_LIBRARY_FUNCTIONS(X)                                                                          \
    X(zip_close)                                                                                             \
    X(zip_delete)                                                                                            \
    X(zip_discard)                                                                                           \
    X(zip_error_fini)                                                                                        \
    X(zip_error_init_with_code)                                                                              \
    X(zip_error_strerror)                                                                                    \
    X(zip_fclose)                                                                                            \
    X(zip_file_add)                                                                                          \
    X(zip_file_get_error)                                                                                    \
    X(zip_file_get_external_attributes)                                                                      \
    X(zip_file_set_external_attributes)                                                                      \
    X(zip_file_set_mtime)                                                                                    \
    X(zip_fopen_index)                                                                                       \
    X(zip_fread)                                                                                             \
    X(zip_get_archive_comment)                                                                               \
    X(zip_get_error)                                                                                         \
    X(zip_get_name)                                                                                          \
    X(zip_get_num_entries)                                                                                   \
    X(zip_name_locate)                                                                                       \
    X(zip_open)                                                                                              \
    X(zip_register_progress_callback_with_state)                                                             \
    X(zip_set_archive_comment)                                                                               \
    X(zip_set_file_compression)                                                                              \
    X(zip_source_buffer)                                                                                     \
    X(zip_source_file)                                                                                       \
    X(zip_source_free)                                                                                       \
    X(zip_stat_index)                                                                                        \
    X(zip_stat_init)

// The library's entry points, each named after its function.
struct TZipLibrary {
#define KN_ZIP_LIBRARY_ENTRY(name) decltype(&::name) name = nullptr;
    KN_ZIP_LIBRARY_FUNCTIONS(KN_ZIP_LIBRARY_ENTRY)
#undef KN_ZIP_LIBRARY_ENTRY
};

// The entries, the library opened by the first call of the process (calls
// from several threads wait for that one). Raises EZipError naming the
// library when it cannot be loaded or lacks a function; a later call tries
// no more and raises the same.
const TZipLibrary& ZipLibrary();

} // namespace kn
