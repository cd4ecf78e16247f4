#pragma once
// How the file-system service reads its requests: the percent-encoded `path` header, the body of
// bytes, and the write options. Plain functions, so every rule is tested without a window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "orvanti/services/requestError.h"

namespace orvanti::services {

using FsError = RequestError;

// The target path from the `path` header: percent-decoded, then valid UTF-8.
std::variant<std::string, FsError> path_from_header(const std::string* header);

// The file's bytes: the raw body, or a JSON array of numbers 0..255 when the body is JSON.
std::variant<std::string, FsError> bytes_from_body(const std::string& body, bool body_is_json);

struct WriteOptions {
  bool append = false;
  bool create = true;
  bool create_new = false;
  std::optional<std::uint32_t> mode;  // permission bits (0777 at most) of a newly created file
};

// The `options` header (JSON); with no readable header the defaults apply.
WriteOptions write_options_from_header(const std::string* header);

// Opening for "plugin:fs|open": {"path": "...", "options": {...}}. Only writing is offered.
struct OpenRequest {
  std::string path;
  WriteOptions options;
  bool truncate = false;
};
std::variant<OpenRequest, FsError> open_request_from_body(const std::string& body);

// The save dialog's answer for the path the user chose: its JSON text. A name that is not valid
// UTF-8 could never come back in the `path` header, so it is refused instead of admitted.
std::variant<std::string, FsError> chosen_path_answer(std::string_view path);

// Opens `path` for writing as `options` say, emptied first when `truncate` is set and the file is
// not opened for appending: the descriptor, or -1 with errno set. Blocking.
int open_for_writing(const std::string& path, const WriteOptions& options, bool truncate);

// Writes every byte to `fd`, retrying interrupted writes: 0, or the errno of the failure. Blocking.
int write_fully(int fd, std::string_view bytes);

// Reads a body in chunks: the count of bytes placed in `buffer` (0 at its end), or an error.
using ChunkReader = std::function<std::variant<std::size_t, FsError>(char* buffer, std::size_t size)>;

// Copies what `read` gives to `fd` in chunks of `chunk_size` bytes, so at most one chunk is held
// at a time: the count written, or an error. Refused once more than `limit` bytes arrive.
// Blocking: run off the main thread.
std::variant<std::uint64_t, FsError> stream_to_fd(int fd, const ChunkReader& read, std::size_t limit,
                                                  std::size_t chunk_size);

// Opens `path` as `write_whole_file` does and streams the body into it. Blocking.
std::optional<FsError> write_streamed_file(const std::string& path, const WriteOptions& options, const ChunkReader& read,
                                           std::size_t limit, std::size_t chunk_size);

// Writes `bytes` to `path` with `options`. Blocking: run off the main thread.
std::optional<FsError> write_whole_file(const std::string& path, std::string_view bytes, const WriteOptions& options);

}  // namespace orvanti::services
